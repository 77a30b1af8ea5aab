// BufferSearcher: the scan of one buffer with the whole-word checks.
#include "search/BufferSearcher.h"

#include <cstring>
#include <new>

#include "platform/CodePage.h"
#include "search/SearchChars.h"
#include "text/Utf8Text.h"

BufferSearcher::BufferSearcher(const char* pattern, size_t patLen, uint16_t mode) : mode_(mode) {
    if (!pattern) {
        status_ = kSearchNoPattern;
        return;
    }
    patLen_ = patLen != 0 ? patLen : std::strlen(pattern);
    pattern_.reset(new (std::nothrow) char[patLen_ + 1]);
    if (!pattern_) {
        status_ = kSearchNoMemory;
        patLen_ = 0;
        return;
    }
    std::memcpy(pattern_.get(), pattern, patLen_);
    pattern_[patLen_] = '\0';
    const bool folded = (mode_ & kSearchCaseSensitive) == 0;
    // No character beyond ASCII folds to or from one in ASCII (folding keeps
    // lengths), so a pattern of ASCII alone is searched without a copy, as
    // a code page view searches it.
    if ((mode_ & kSearchUtf8) != 0 && folded &&
        Utf8AsciiPrefix(pattern_.get(), patLen_) < patLen_) {
        // Folding keeps lengths, so a match in the folded copy lies at the
        // same offset in the text.
        foldsCopy_ = true;
        Utf8FoldBuf(pattern_.get(), patLen_);
        prepared_ = PreparePattern(pattern_.get(), patLen_, false, false);
        return;
    }
    prepared_ = PreparePattern(pattern_.get(), patLen_, folded, (mode_ & kSearchDosChars) != 0);
}

BufferSearcher::~BufferSearcher() = default;

void BufferSearcher::SetCodePage(const CodePage* page) {
    page_ = page;
    if (page_ == nullptr || !pattern_ || (mode_ & kSearchCaseSensitive) != 0) {
        return;
    }
    foldsCopy_ = true;
    page_->FoldBuf(pattern_.get(), patLen_);
    prepared_ = PreparePattern(pattern_.get(), patLen_, false, false);
}

const char* BufferSearcher::Search(const char* buffer, size_t length) {
    return SearchWithin(buffer, length, kNoByte, kNoByte);
}

const char* BufferSearcher::SearchWithin(const char* buffer, size_t length, int before, int after) {
    if (status_ != kSearchUsable || !buffer || !pattern_) {
        return nullptr;
    }
    SetBuffer(buffer, length, before, after);
    return Next();
}

void BufferSearcher::SetBuffer(const char* buffer, size_t length, int before, int after) {
    given_ = buffer;
    bufStart_ = buffer;
    if (foldsCopy_) {
        try {
            foldedCopy_.assign(buffer, length);
        } catch (const std::bad_alloc&) {
            // Without memory for the copy the text is searched as it is.
            foldedCopy_.clear();
            length = 0;
        }
        if (page_ != nullptr) {
            page_->FoldBuf(foldedCopy_.data(), foldedCopy_.size());
        } else {
            Utf8FoldBuf(foldedCopy_.data(), foldedCopy_.size());
        }
        bufStart_ = foldedCopy_.data();
    }
    totalLen_ = length;
    remaining_ = length;
    cursor_ = Backward() ? length : 0;
    before_ = before;
    after_ = after;
}

void BufferSearcher::RestartAt(size_t offset) {
    if (offset > totalLen_) {
        offset = totalLen_;
    }
    cursor_ = offset;
    // With 100 bytes and offset 30, forward leaves the 70 bytes from 30 on, backward the 30 bytes
    // before it. Without the clamp above, the forward subtraction would wrap around.
    remaining_ = Backward() ? offset : totalLen_ - offset;
}

namespace {

constexpr int kAsciiEnd = 0x80;

// A byte outside the buffer that is part of a character beyond ASCII counts
// as a letter: the character itself lies partly outside.
bool Utf8WordByte(int byte) {
    // Callers rule out kNoByte first, as -1 would turn into a huge character code here.
    return byte >= kAsciiEnd || Utf8WordChar(static_cast<char32_t>(byte));
}

}  // namespace

bool BufferSearcher::Utf8BeforeIsBoundary(size_t start) const {
    if (start == 0)
        return before_ == kNoByte || !Utf8WordByte(before_);
    // The character that ends at start.
    for (size_t back = 1; back <= 4 && back <= start; ++back) {
        // The decoded length must equal the step back, so that the character ends exactly at
        // start. After the bytes C3 A9 (é), one step back finds a lone continuation byte, which is
        // invalid; two steps find a letter of length 2, so this is no boundary.
        const Utf8Char ch = DecodeUtf8(bufStart_, totalLen_, start - back);
        if (ch.valid && ch.length == back)
            return !Utf8WordChar(ch.code);
    }
    return true;  // an invalid byte is no letter
}

bool BufferSearcher::Utf8AfterIsBoundary(size_t end) const {
    if (end >= totalLen_)
        return after_ == kNoByte || !Utf8WordByte(after_);
    const Utf8Char ch = DecodeUtf8(bufStart_, totalLen_, end);
    return !(ch.valid && Utf8WordChar(ch.code));
}

bool BufferSearcher::BeforeIsBoundary(size_t start) const {
    if ((mode_ & kSearchUtf8) != 0)
        return Utf8BeforeIsBoundary(start);
    if (page_ != nullptr) {
        const int before = start == 0 ? before_ : static_cast<unsigned char>(bufStart_[start - 1]);
        return before == kNoByte || !page_->WordChar(static_cast<unsigned char>(before));
    }
    const bool dos = (mode_ & kSearchDosChars) != 0;
    if (start == 0) {
        return before_ == kNoByte || !WordChar(static_cast<unsigned char>(before_), dos);
    }
    return !WordChar(static_cast<unsigned char>(bufStart_[start - 1]), dos);
}

bool BufferSearcher::AfterIsBoundary(size_t end) const {
    if ((mode_ & kSearchUtf8) != 0)
        return Utf8AfterIsBoundary(end);
    if (page_ != nullptr) {
        const int after = end >= totalLen_ ? after_ : static_cast<unsigned char>(bufStart_[end]);
        return after == kNoByte || !page_->WordChar(static_cast<unsigned char>(after));
    }
    const bool dos = (mode_ & kSearchDosChars) != 0;
    if (end >= totalLen_) {
        return after_ == kNoByte || !WordChar(static_cast<unsigned char>(after_), dos);
    }
    return !WordChar(static_cast<unsigned char>(bufStart_[end]), dos);
}

const char* BufferSearcher::Next() {
    // An empty pattern must stop here: the loop below would consume nothing and its condition
    // would always hold.
    if (status_ != kSearchUsable || !bufStart_ || patLen_ == 0) {
        return nullptr;
    }
    const bool wholeWords = (mode_ & kSearchWholeWords) != 0;
    // Each round consumes at least the pattern's length, so the loop ends.
    while (remaining_ >= patLen_) {
        if (!Backward()) {
            const size_t at = FindFirstMatch(prepared_, bufStart_ + cursor_, remaining_);
            if (at == kNoMatch) {
                return nullptr;
            }
            const size_t start = cursor_ + at;
            const size_t end = start + patLen_;
            // at counts from cursor_: with cursor_ 10, remaining_ 50, at 5 and a pattern of 3, the
            // match is [15, 18) and 42 bytes remain. This is done before the word check, so a
            // rejected candidate is consumed too.
            remaining_ -= at + patLen_;
            cursor_ = end;
            if (!wholeWords || (BeforeIsBoundary(start) && AfterIsBoundary(end))) {
                return Given(start);
            }
        } else {
            const size_t low = cursor_ - remaining_;
            const size_t at = FindLastMatch(prepared_, bufStart_ + low, remaining_);
            if (at == kNoMatch) {
                return nullptr;
            }
            const size_t start = low + at;
            const size_t end = start + patLen_;
            // Backward, cursor_ and remaining_ stay equal, so low is 0. A match of 3 bytes at 7
            // leaves the 7 bytes before it and is reported by byte 9.
            remaining_ = at;
            cursor_ = start;
            if (!wholeWords || (BeforeIsBoundary(start) && AfterIsBoundary(end))) {
                return Given(end - 1);
            }
        }
    }
    return nullptr;
}
