/*
 * Turns recently-used list text into a tree of elements in a single forward pass, and turns plain
 * strings into attribute values that can be written into such a list. Parse looks at each '<' and
 * hands the position to a handler, which moves it past the construct or fails, and one failure
 * ends the whole read. Start and end tags share a stack of open elements and a stack of namespace
 * bindings, which must grow and shrink together. Names are views into the caller's text and
 * offsets count from its first byte, while attribute values are decoded copies.
 */
#include "platform/RecentlyUsedXml.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <utility>

namespace recent_xml {

namespace {

constexpr char32_t kLastCodePoint = 0x10FFFF;

// These four are the whole of XML's white space; std::isspace would also accept vertical tab and
// form feed, and depends on the locale.
bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// A character XML 1.0 allows in a document.
bool IsXmlChar(char32_t c) {
    // Leaves out zero, the other control characters below 0x20, the surrogates, and 0xFFFE and
    // 0xFFFF.
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
           (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= kLastCodePoint);
}

// Does no checking of its own, so the caller must pass a valid code point. For example, 0x20AC
// takes the three-byte branch and becomes E2 82 AC.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// The code point of the UTF-8 sequence at text[pos] (pos moves past it);
// nothing for a sequence that is not valid UTF-8.
std::optional<char32_t> NextUtf8(std::string_view text, size_t& pos) {
    // The caller makes sure that pos is inside text. On failure pos stays where it was.
    const auto lead = static_cast<unsigned char>(text[pos]);
    size_t length = 0;
    char32_t c = 0;
    char32_t least = 0;
    if (lead < 0x80) {
        ++pos;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        // The lead byte gives the length and the top bits; least is the smallest value that needs
        // this length. For C3 A9, c starts as 3 and the loop makes it (3 << 6) | 0x29 = 0xE9.
        length = 2, c = lead & 0x1F, least = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, c = lead & 0x0F, least = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, c = lead & 0x07, least = 0x10000;
    } else {
        return std::nullopt;
    }
    if (pos + length > text.size()) {
        return std::nullopt;
    }
    for (size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(text[pos + i]);
        if ((next & 0xC0) != 0x80) {
            return std::nullopt;
        }
        c = (c << 6) | (next & 0x3F);
    }
    // Refuses overlong forms (C0 AF would give 0x2F, below the least of 0x80), values past the
    // last code point, and surrogates.
    if (c < least || c > kLastCodePoint || (c >= 0xD800 && c <= 0xDFFF)) {
        return std::nullopt;
    }
    pos += length;
    return c;
}

// The value of an attribute as written, entities and character references
// decoded and white space normalised; nothing when it is not well-formed.
std::optional<std::string> DecodeAttribute(std::string_view raw) {
    std::string out;
    for (size_t i = 0; i < raw.size(); ++i) {
        const char c = raw[i];
        if (c == '<') {
            return std::nullopt;
        }
        if (c != '&') {
            // Only white space written literally becomes a space. A reference such as "&#10;" is
            // decoded further down and stays a newline.
            out += IsSpace(c) ? ' ' : c;
            continue;
        }
        const size_t semi = raw.find(';', i);
        if (semi == std::string_view::npos) {
            return std::nullopt;
        }
        const std::string_view entity = raw.substr(i + 1, semi - i - 1);
        // Puts i on the ';' so that the loop's own increment goes on just after the reference,
        // whichever branch handles it.
        i = semi;
        static constexpr std::pair<std::string_view, char> kEntities[] = {
            {"lt", '<'}, {"gt", '>'}, {"amp", '&'}, {"quot", '"'}, {"apos", '\''}};
        const auto* named = std::find_if(std::begin(kEntities), std::end(kEntities),
                                         [entity](const auto& e) { return e.first == entity; });
        if (named != std::end(kEntities)) {
            out += named->second;
            continue;
        }
        if (entity.size() < 2 || entity[0] != '#') {
            return std::nullopt;
        }
        const bool hex = entity[1] == 'x';
        const std::string digits(entity.substr(hex ? 2 : 1));
        // Eight digits at most keep the number within 32 bits in either base, so strtoul cannot
        // overflow and the cast loses nothing. The digit check also keeps out the signs and
        // leading spaces that strtoul would accept.
        if (digits.empty() || digits.size() > 8 ||
            digits.find_first_not_of(hex ? "0123456789abcdefABCDEF" : "0123456789") !=
                std::string::npos) {
            return std::nullopt;
        }
        const auto code =
            static_cast<char32_t>(std::strtoul(digits.c_str(), nullptr, hex ? 16 : 10));
        // A reference may not bring in a character that the document could not hold directly:
        // "&#0;" fails here, while "&#x41;" gives 'A'.
        if (!IsXmlChar(code)) {
            return std::nullopt;
        }
        AppendUtf8(out, code);
    }
    return out;
}

}  // namespace

// value as the text of an attribute between double quotes, in ASCII alone
// (other characters as character references), so it reads the same in a
// list of any declared encoding. Nothing when value is not valid UTF-8 or
// holds a character XML does not allow.
std::optional<std::string> AttributeText(std::string_view value) {
    std::string out;
    size_t pos = 0;
    while (pos < value.size()) {
        const auto c = NextUtf8(value, pos);
        if (!c || !IsXmlChar(*c)) {
            return std::nullopt;
        }
        switch (*c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&apos;";
                break;
            default:
                // Tab, newline and carriage return must be written as references, since a reader
                // turns the literal characters into spaces. Beyond ASCII, 0xE9 becomes "&#xE9;";
                // the longest result, "&#x10FFFF;", has ten characters and fits in ref.
                if (*c < 0x20 || *c >= 0x7F) {
                    char ref[16];
                    std::snprintf(ref, sizeof ref, "&#x%X;", static_cast<unsigned>(*c));
                    out += ref;
                } else {
                    out += static_cast<char>(*c);
                }
        }
    }
    return out;
}

// Stops at a delimiter or at the end of the text, and does not check which characters the name
// holds. The result may be empty, which callers have to refuse.
std::string_view XmlTree::Name(size_t& pos) const {
    const size_t start = pos;
    while (pos < text_.size() && !IsSpace(text_[pos]) && text_[pos] != '/' && text_[pos] != '>' &&
           text_[pos] != '=' && text_[pos] != '<' && text_[pos] != '"' && text_[pos] != '\'') {
        ++pos;
    }
    return text_.substr(start, pos - start);
}

std::optional<std::string> XmlTree::Resolve(std::string_view prefix) const {
    if (prefix == "xml") {
        return std::string("http://www.w3.org/XML/1998/namespace");
    }
    // Searches from the newest binding back, so an inner declaration hides an outer one with the
    // same prefix.
    for (auto it = bindings_.rbegin(); it != bindings_.rend(); ++it) {
        if (it->prefix == prefix) {
            return it->uri;
        }
    }
    // Without a default namespace, an unprefixed name is in no namespace, which is valid; any
    // other unbound prefix is an error.
    if (prefix.empty()) {
        return std::string();
    }
    return std::nullopt;
}

bool XmlTree::Skip(size_t& pos, std::string_view opening, std::string_view closing) {
    // The search starts after the opening, so the two cannot overlap: "<!-->" does not count as a
    // finished comment.
    const size_t at = text_.find(closing, pos + opening.size());
    if (at == std::string_view::npos) {
        return false;
    }
    pos = at + closing.size();
    return true;
}

bool XmlTree::DocumentType(size_t& pos) {
    // A document type may only come before the root element.
    if (!elements_.empty()) {
        return false;
    }
    char quote = 0;
    for (size_t i = pos + 2; i < text_.size(); ++i) {
        const char c = text_[i];
        // Inside a quoted identifier '>' and '[' are ordinary characters, so only the matching
        // quote is looked for there.
        if (quote != 0) {
            quote = c == quote ? 0 : quote;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '[') {
            return false;
        } else if (c == '>') {
            pos = i + 1;
            return true;
        }
    }
    return false;
}

bool XmlTree::StartTag(size_t& pos) {
    if (rootDone_) {
        return false;
    }
    Element e;
    e.begin = pos;
    ++pos;
    e.name = Name(pos);
    if (e.name.empty()) {
        return false;
    }
    for (;;) {
        // Remembers where the white space would start, so that a="1"b="2" can be told from two
        // separated attributes.
        const size_t before = pos;
        while (pos < text_.size() && IsSpace(text_[pos])) {
            ++pos;
        }
        if (pos >= text_.size()) {
            return false;
        }
        if (text_[pos] == '>' || text_.substr(pos, 2) == "/>") {
            e.selfClosed = text_[pos] == '/';
            e.close = pos;
            pos += e.selfClosed ? 2 : 1;
            break;
        }
        if (pos == before) {
            return false;  // attributes are separated by white space
        }
        Attribute a;
        a.name = Name(pos);
        while (pos < text_.size() && IsSpace(text_[pos])) {
            ++pos;
        }
        if (a.name.empty() || pos >= text_.size() || text_[pos] != '=') {
            return false;
        }
        ++pos;
        while (pos < text_.size() && IsSpace(text_[pos])) {
            ++pos;
        }
        if (pos >= text_.size() || (text_[pos] != '"' && text_[pos] != '\'')) {
            return false;
        }
        const size_t closing = text_.find(text_[pos], pos + 1);
        if (closing == std::string_view::npos) {
            return false;
        }
        // These offsets mark the raw value without its quotes, so it can be replaced in place; its
        // length may differ from that of the decoded value.
        a.valueBegin = pos + 1;
        a.valueEnd = closing;
        pos = closing + 1;
        auto value = DecodeAttribute(text_.substr(a.valueBegin, a.valueEnd - a.valueBegin));
        // Well-formed XML does not allow the same attribute name twice in one tag.
        if (!value || e.Find(a.name) != nullptr) {
            return false;
        }
        a.value = std::move(*value);
        e.attributes.push_back(std::move(a));
    }
    // Final for a self-closed element, whose content is empty; for others EndTag sets contentEnd
    // and end later.
    e.contentBegin = pos;
    e.contentEnd = pos;
    e.end = pos;

    // The mark is taken before this element's declarations are added, so cutting bindings_ back to
    // it removes exactly those.
    bindingMarks_.push_back(bindings_.size());
    for (const Attribute& a : e.attributes) {
        if (a.name == "xmlns") {
            bindings_.push_back({std::string(), a.value});
        } else if (a.name.substr(0, 6) == "xmlns:") {
            bindings_.push_back({std::string(a.name.substr(6)), a.value});
        }
    }
    // No element is stored yet, so this is the root. Its bindings are copied because bindings_
    // drops them when the root closes.
    if (elements_.empty()) {
        rootBindings_.assign(bindings_.begin(), bindings_.end());
    }
    const size_t colon = e.name.find(':');
    const std::string_view prefix = colon == std::string_view::npos ? "" : e.name.substr(0, colon);
    e.local = colon == std::string_view::npos ? e.name : e.name.substr(colon + 1);
    // Has to follow the binding loop, because a declaration on an element also applies to that
    // element's own name.
    const auto ns = Resolve(prefix);
    if (!ns || e.local.empty()) {
        return false;
    }
    e.ns = *ns;

    const size_t index = elements_.size();
    if (!open_.empty()) {
        // Parents hold indices because elements_ may move its contents as it grows, which would
        // break pointers.
        elements_[open_.back()].children.push_back(index);
    }
    // Read before the move below, after which e should no longer be relied on.
    const bool closed = e.selfClosed;
    elements_.push_back(std::move(e));
    if (closed) {
        bindings_.resize(bindingMarks_.back());
        bindingMarks_.pop_back();
        rootDone_ = open_.empty();
    } else {
        open_.push_back(index);
    }
    return true;
}

bool XmlTree::EndTag(size_t& pos) {
    if (open_.empty()) {
        return false;
    }
    // End tags must match the most recently opened element, with the name compared as written,
    // prefix included.
    Element& e = elements_[open_.back()];
    e.contentEnd = pos;
    pos += 2;
    if (Name(pos) != e.name) {
        return false;
    }
    while (pos < text_.size() && IsSpace(text_[pos])) {
        ++pos;
    }
    if (pos >= text_.size() || text_[pos] != '>') {
        return false;
    }
    e.end = ++pos;
    open_.pop_back();
    bindings_.resize(bindingMarks_.back());
    bindingMarks_.pop_back();
    // Becomes true only when the root itself closes; from then on StartTag refuses a second root.
    rootDone_ = open_.empty();
    return true;
}

bool XmlTree::Parse(std::string_view text) {
    text_ = text;
    // Steps over a UTF-8 byte order mark, which still counts in every stored offset.
    size_t pos = text.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
    while (pos < text.size()) {
        if (text[pos] != '<') {
            // With no further '<', find gives npos and min brings it down to the end of the text.
            const size_t next = std::min(text.find('<', pos), text.size());
            if (open_.empty()) {
                for (size_t i = pos; i < next; ++i) {
                    if (!IsSpace(text[i])) {
                        return false;  // no text outside the root
                    }
                }
            }
            pos = next;
            continue;
        }
        const std::string_view rest = text.substr(pos);
        bool ok = false;
        // The longer markers must be tried first, since StartTag takes whatever is left.
        if (rest.starts_with("<?")) {
            ok = Skip(pos, "<?", "?>");
        } else if (rest.starts_with("<!--")) {
            ok = Skip(pos, "<!--", "-->");
        } else if (rest.starts_with("<![CDATA[")) {
            // CDATA is character data, so like other text it may only stand inside an element.
            ok = !open_.empty() && Skip(pos, "<![CDATA[", "]]>");
        } else if (rest.starts_with("<!DOCTYPE")) {
            ok = DocumentType(pos);
        } else if (rest.starts_with("</")) {
            ok = EndTag(pos);
        } else {
            ok = StartTag(pos);
        }
        if (!ok) {
            return false;
        }
    }
    // Fails for an empty text or one with only comments, where no root was seen, and for a root
    // left open.
    return rootDone_ && open_.empty();
}

}  // namespace recent_xml
