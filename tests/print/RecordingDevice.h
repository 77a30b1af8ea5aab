// A page device that records what a print job sends it, for exact checks of
// positions, pages and texts.
#pragma once

#include <string>
#include <vector>

#include "print/PageDevice.h"

struct DeviceEvent {
    enum Kind { Begin, Text, Tabbed, PageEnd, End, Abort } kind;
    int x = 0;
    int y = 0;
    std::string text;
    int tabWidth = 0;
    int tabOrigin = 0;
};

// 10 pixels per millimetre both ways on a 200 x 300 mm printable area; a
// character is 10 pixels wide and a line 50 pixels high (40 + 10 leading).
class RecordingDevice : public PageDevice {
public:
    DeviceGeometry geometry{2000, 3000, 200, 300, 254};
    FontMeasures measures{10, 40, 10};
    bool startFails = false;
    bool endFails = false;
    int cancelAfterPages = -1;  // CancelRequested is true from this page end on

    bool defaultFont = false;
    int scaledHeight = 0;
    std::vector<DeviceEvent> events;

    DeviceGeometry Geometry() const override { return geometry; }
    void SelectDefaultFont() override { defaultFont = true; }
    void SelectScaledFont(int32_t charHeight) override { scaledHeight = charHeight; }
    FontMeasures Measures() const override { return measures; }
    bool BeginDocument(const std::string& name) override {
        if (startFails) {
            return false;
        }
        events.push_back({DeviceEvent::Begin, 0, 0, name, 0, 0});
        return true;
    }
    void TextAt(int32_t x, int32_t y, std::string_view text) override {
        events.push_back({DeviceEvent::Text, x, y, std::string(text), 0, 0});
    }
    void TabbedTextAt(int32_t x, int32_t y, std::string_view text, int32_t tabWidth,
                      int32_t tabOrigin) override {
        events.push_back({DeviceEvent::Tabbed, x, y, std::string(text), tabWidth, tabOrigin});
    }
    void EndPage() override {
        events.push_back({DeviceEvent::PageEnd, 0, 0, {}, 0, 0});
        ++pagesEnded_;
    }
    bool EndDocument() override {
        events.push_back({DeviceEvent::End, 0, 0, {}, 0, 0});
        return !endFails;
    }
    void AbortDocument() override { events.push_back({DeviceEvent::Abort, 0, 0, {}, 0, 0}); }
    bool CancelRequested() override {
        return cancelAfterPages >= 0 && pagesEnded_ >= cancelAfterPages;
    }

    // The texts of one kind, in order.
    std::vector<std::string> Texts(DeviceEvent::Kind kind) const {
        std::vector<std::string> out;
        for (const DeviceEvent& e : events) {
            if (e.kind == kind) {
                out.push_back(e.text);
            }
        }
        return out;
    }
    int Count(DeviceEvent::Kind kind) const {
        int n = 0;
        for (const DeviceEvent& e : events) {
            n += e.kind == kind ? 1 : 0;
        }
        return n;
    }

private:
    int pagesEnded_ = 0;
};
