// Where a scroll bar's step actions take a view: one rule for both views.
#pragma once

#include <QAbstractSlider>

#include <algorithm>
#include <cstdint>
#include <optional>

// The position a line, page or end action of a scroll bar asks for, in the
// view's own units (pos and range unscaled, page at least one unit); nothing
// for the other actions (thumb moves), which the view handles itself.
inline std::optional<int64_t> ScrollActionTarget(int action, int64_t pos, int64_t page,
                                                 int64_t range) {
    page = std::max<int64_t>(page, 1);
    switch (action) {
        case QAbstractSlider::SliderSingleStepAdd:
            return pos + 1;
        case QAbstractSlider::SliderSingleStepSub:
            return pos - 1;
        case QAbstractSlider::SliderPageStepAdd:
            return pos + page;
        case QAbstractSlider::SliderPageStepSub:
            return pos - page;
        case QAbstractSlider::SliderToMinimum:
            return 0;
        case QAbstractSlider::SliderToMaximum:
            return range;
        default:
            return std::nullopt;
    }
}
