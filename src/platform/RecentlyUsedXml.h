// The small part of XML the desktop's list of recently used files needs:
// a reader that gives each element with its attributes, namespace and byte
// positions (so a change can leave every other byte as it was), and the
// escaping of attribute values.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace recent_xml {

// value as the text of an attribute between double quotes, in ASCII alone
// (other characters as character references), so it reads the same in a
// list of any declared encoding. Nothing when value is not valid UTF-8 or
// holds a character XML does not allow.
std::optional<std::string> AttributeText(std::string_view value);

// One attribute of a start tag.
struct Attribute {
    std::string_view name;  // as written, with its prefix
    std::string value;      // decoded
    size_t valueBegin = 0;  // the value as written, between the quotes
    size_t valueEnd = 0;
};

// One element: where its parts lie in the text, and its children (indices
// into the tree).
struct Element {
    std::string_view name;  // as written, with its prefix
    std::string_view local;
    std::string ns;
    size_t begin = 0;         // the '<' of the start tag
    size_t close = 0;         // the "/>" or '>' that ends the start tag
    size_t contentBegin = 0;  // after the start tag
    size_t contentEnd = 0;    // the '<' of the end tag
    size_t end = 0;           // after the element
    bool selfClosed = false;
    std::vector<Attribute> attributes;
    std::vector<size_t> children;

    const Attribute* Find(std::string_view attribute) const {
        for (const Attribute& a : attributes) {
            if (a.name == attribute) {
                return &a;
            }
        }
        return nullptr;
    }
    bool Is(std::string_view inNs, std::string_view localName) const {
        return ns == inNs && local == localName;
    }
};

// A namespace prefix and the URI it stands for.
struct Binding {
    std::string prefix;
    std::string uri;
};

// Reads elements with their attributes and byte positions, namespaces,
// comments, processing instructions, CDATA and a document type without
// declarations of its own (whose entities could not be read here). Text is
// kept as it is, never decoded. The elements point into the text read,
// which must outlive the tree.
class XmlTree {
public:
    // Reads text; false when it is not a well-formed document with one root.
    bool Parse(std::string_view text);
    const Element& Root() const { return elements_[0]; }
    const Element& At(size_t index) const { return elements_[index]; }
    // The first child of parent that is inNs:local and passes accept.
    template <class Accept>
    const Element* Child(const Element& parent, std::string_view inNs, std::string_view local,
                         Accept accept) const {
        for (const size_t i : parent.children) {
            if (elements_[i].Is(inNs, local) && accept(elements_[i])) {
                return &elements_[i];
            }
        }
        return nullptr;
    }
    const Element* Child(const Element& parent, std::string_view inNs,
                         std::string_view local) const {
        return Child(parent, inNs, local, [](const Element&) { return true; });
    }
    // The namespaces declared on the root element.
    const std::vector<Binding>& RootBindings() const { return rootBindings_; }

private:
    bool StartTag(size_t& pos);
    bool EndTag(size_t& pos);
    bool Skip(size_t& pos, std::string_view opening, std::string_view closing);
    bool DocumentType(size_t& pos);
    std::optional<std::string> Resolve(std::string_view prefix) const;
    std::string_view Name(size_t& pos) const;

    std::string_view text_;
    std::vector<Element> elements_;
    std::vector<size_t> open_;
    std::vector<size_t> bindingMarks_;
    std::vector<Binding> bindings_;
    std::vector<Binding> rootBindings_;
    bool rootDone_ = false;
};

}  // namespace recent_xml
