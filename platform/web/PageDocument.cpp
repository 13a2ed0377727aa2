/*
 * Turns HTML text into a flat list of blocks plus a list of forms, in one pass from left to right.
 * Raw text gathers in a buffer until a tag that starts or ends a block empties it, and that tag
 * decides what kind of block the words become. Entities are decoded and white space is collapsed
 * only then. A button refers to its form by index, so forms are only appended. Link and form
 * addresses pass through resolve, whose empty answer means the target is refused.
 */
#include "platform/web/PageDocument.hpp"

#include <algorithm>
#include <cctype>
#include <map>

namespace platform {

namespace {

// The cast matters: std::tolower is undefined for negative values, which a signed char holds for
// bytes above 127.
char lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }
bool space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

std::string lowered(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), lower);
    return out;
}

// One pass over the text, never rescanning what it wrote: "&amp;lt;" becomes "&lt;" and stays so.
// An entity that is not in the table is copied unchanged, starting with its "&".
std::string decodeEntities(std::string_view text) {
    static const std::map<std::string, std::string, std::less<>> kNamed = {
        {"amp", "&"}, {"lt", "<"}, {"gt", ">"}, {"quot", "\""}, {"apos", "'"}, {"nbsp", " "}, {"#39", "'"}};
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&') {
            const auto end = text.find(';', i);
            // The length limit keeps a bare "&" from pairing with a semicolon far along in the
            // text.
            if (end != std::string_view::npos && end - i <= 8) {
                const auto name = text.substr(i + 1, end - i - 1);
                if (const auto it = kNamed.find(name); it != kNamed.end()) {
                    out += it->second;
                    i = end;
                    continue;
                }
            }
        }
        out += text[i];
    }
    return out;
}

// Runs of white space become one space; none at either end.
std::string collapsed(std::string_view text) {
    std::string out;
    bool pendingSpace = false;
    for (char c : text) {
        if (space(c)) {
            // A space is only noted here and written before the next visible character, so " a  b
            // " gives "a b" with nothing at either end.
            pendingSpace = !out.empty();
            continue;
        }
        if (pendingSpace) out += ' ';
        pendingSpace = false;
        out += c;
    }
    return out;
}

struct Tag {
    std::string name;  // lower case
    bool closing = false;
    std::map<std::string, std::string> attributes;  // names lower case, values decoded
};

// Reads the tag starting at html[at] == '<'; answers the position after it.
std::size_t readTag(std::string_view html, std::size_t at, Tag& tag) {
    std::size_t i = at + 1;
    if (i < html.size() && html[i] == '/') {
        tag.closing = true;
        ++i;
    }
    // The name also ends at "/", so "<br/>" reads as "br"; the loop below then skips the slash.
    const auto nameStart = i;
    while (i < html.size() && !space(html[i]) && html[i] != '>' && html[i] != '/') ++i;
    tag.name = lowered(html.substr(nameStart, i - nameStart));
    while (i < html.size() && html[i] != '>') {
        if (space(html[i]) || html[i] == '/') {
            ++i;
            continue;
        }
        const auto keyStart = i;
        while (i < html.size() && !space(html[i]) && html[i] != '=' && html[i] != '>') ++i;
        const auto key = lowered(html.substr(keyStart, i - keyStart));
        std::string value;
        while (i < html.size() && space(html[i])) ++i;
        if (i < html.size() && html[i] == '=') {
            ++i;
            while (i < html.size() && space(html[i])) ++i;
            if (i < html.size() && (html[i] == '"' || html[i] == '\'')) {
                const char quote = html[i++];
                // Inside quotes only the matching quote ends the value, so a ">" there does not
                // close the tag. Without a closing quote the value runs to the end of the text.
                const auto end = html.find(quote, i);
                const auto stop = end == std::string_view::npos ? html.size() : end;
                value = decodeEntities(html.substr(i, stop - i));
                i = std::min(html.size(), stop + 1);
            } else {
                // An unquoted value keeps its slashes, so action=/pay gives "/pay".
                const auto valueStart = i;
                while (i < html.size() && !space(html[i]) && html[i] != '>') ++i;
                value = decodeEntities(html.substr(valueStart, i - valueStart));
            }
        }
        // emplace leaves an existing entry alone, so the first of two equal attributes wins. An
        // attribute without "=" is stored with an empty value.
        if (!key.empty()) tag.attributes.emplace(key, std::move(value));
    }
    // Steps over the ">" but never past the end, so a tag cut off by the end of the text also ends
    // the reader's loop.
    return std::min(html.size(), i + 1);
}

bool breaksText(const std::string& name) {
    static const char* kBlocks[] = {"p",  "div", "br", "li", "tr",    "td",      "h1",     "h2",     "h3",   "h4",
                                    "h5", "h6",  "ul", "ol", "table", "section", "header", "footer", "label"};
    return std::any_of(std::begin(kBlocks), std::end(kBlocks), [&](const char* b) { return name == b; });
}

// The digit check keeps "hr" and "h7" from counting as headings.
bool heading(const std::string& name) { return name.size() == 2 && name[0] == 'h' && name[1] >= '1' && name[1] <= '6'; }

// A missing attribute and an empty one look the same to the caller.
std::string attribute(const Tag& tag, const std::string& key) {
    const auto it = tag.attributes.find(key);
    return it == tag.attributes.end() ? std::string() : it->second;
}

// Holds the state of one pass over one page. text_ is the raw text since the last block, href_ and
// inLink_ belong to the open link, button_ and inButton_ to the open button, and form_ is the
// index of the open form or -1.
class Reader {
public:
    Reader(PageDocument& page, std::string_view url) : page_(page), url_(url) {}

    void read(std::string_view html) {
        std::size_t i = 0;
        while (i < html.size()) {
            // Comments must be tested before tags, since they also begin with "<" and may hold ">"
            // or whole tags.
            if (html.compare(i, 4, "<!--") == 0) {
                const auto end = html.find("-->", i + 4);
                i = end == std::string_view::npos ? html.size() : end + 3;
                continue;
            }
            if (html[i] != '<') {
                const auto next = std::min(html.find('<', i), html.size());
                // Stored undecoded, so an escaped "&lt;" can't be mistaken for the start of a tag.
                text_ += html.substr(i, next - i);
                i = next;
                continue;
            }
            Tag tag;
            i = readTag(html, i, tag);
            if (!tag.closing && (tag.name == "script" || tag.name == "style")) {
                // Skips to the closing tag, not past it, so that a "<" within a script is not read
                // as markup. Lowering keeps the length, so the position found also fits html.
                const auto end = lowered(html.substr(i)).find("</" + tag.name);
                i = end == std::string::npos ? html.size() : i + end;
                continue;
            }
            onTag(tag);
        }
        // Text after the last tag still needs its block.
        flush();
    }

private:
    void onTag(const Tag& tag) {
        if (tag.name == "title") {
            // Clearing at the opening tag leaves only the title's own words here, and clearing at
            // the closing one keeps them out of the blocks.
            if (tag.closing) page_.title = collapsed(decodeEntities(text_));
            text_.clear();
            return;
        }
        if (tag.name == "a") return tag.closing ? endLink() : startLink(tag);
        if (tag.name == "form") return tag.closing ? void(form_ = -1) : startForm(tag);
        if (tag.name == "input") return input(tag);
        if (tag.name == "button") return tag.closing ? endButton() : startButton(tag);
        if (breaksText(tag.name)) {
            // A tag's flush emits the words before it, so only the closing heading tag yields a
            // Heading; at the opening one the buffer still holds ordinary text.
            flush(heading(tag.name) && tag.closing ? PageBlock::Kind::Heading : PageBlock::Kind::Text);
        }
    }

    void flush(PageBlock::Kind kind = PageBlock::Kind::Text) {
        auto text = collapsed(decodeEntities(text_));
        text_.clear();
        if (text.empty()) return;
        PageBlock block;
        block.kind = kind;
        block.text = std::move(text);
        page_.blocks.push_back(std::move(block));
    }

    void startLink(const Tag& tag) {
        flush();
        href_ = PageDocument::resolve(url_, attribute(tag, "href"));
        inLink_ = true;
    }
    void endLink() {
        // A closing tag without an open link leaves the buffer as it is, so its words join the
        // next block.
        if (!inLink_) return;
        inLink_ = false;
        auto text = collapsed(decodeEntities(text_));
        text_.clear();
        // The target was refused by resolve; the words stay on the page as plain text.
        if (href_.empty()) {
            if (!text.empty()) page_.blocks.push_back({PageBlock::Kind::Text, std::move(text), {}, -1, {}, {}});
            return;
        }
        PageBlock link;
        link.kind = PageBlock::Kind::Link;
        // A link without words, such as one around a picture, shows its address instead.
        link.text = text.empty() ? href_ : std::move(text);
        link.href = href_;
        page_.blocks.push_back(std::move(link));
    }

    void startForm(const Tag& tag) {
        flush();
        PageForm form;
        const auto action = attribute(tag, "action");
        // A form without an action submits to the page's own address.
        form.action = PageDocument::resolve(url_, action.empty() ? url_ : action);
        form.post = lowered(attribute(tag, "method")) == "post";
        // A form that leaves http(s) keeps its buttons out of reach.
        form_ = form.action.empty() ? -1 : static_cast<int>(page_.forms.size());
        if (form_ >= 0) page_.forms.push_back(std::move(form));
    }

    void input(const Tag& tag) {
        // Without a kept form there is no entry in page_.forms to add to.
        if (form_ < 0) return;
        const auto type = lowered(attribute(tag, "type"));
        const auto name = attribute(tag, "name");
        if (type == "submit" || type == "button") {
            flush();
            page_.blocks.push_back({PageBlock::Kind::Button,
                                    attribute(tag, "value").empty() ? "Submit" : attribute(tag, "value"),
                                    {},
                                    form_,
                                    name,
                                    attribute(tag, "value")});
            return;
        }
        if (!name.empty())
            page_.forms[static_cast<std::size_t>(form_)].fields.emplace_back(name, attribute(tag, "value"));
    }

    // Only prepares the block: the label is the text up to the closing tag, so endButton adds it
    // to the page. The form index is fixed here, at the opening tag.
    void startButton(const Tag& tag) {
        flush();
        button_ = {PageBlock::Kind::Button, {}, {}, form_, attribute(tag, "name"), attribute(tag, "value")};
        inButton_ = form_ >= 0;
    }
    void endButton() {
        auto text = collapsed(decodeEntities(text_));
        // Cleared before the check, so the label of a button outside a kept form does not leak
        // into the next block.
        text_.clear();
        if (!inButton_) return;
        inButton_ = false;
        button_.text = text.empty() ? "Submit" : std::move(text);
        page_.blocks.push_back(std::move(button_));
    }

    PageDocument& page_;
    std::string url_;
    std::string text_;
    std::string href_;
    bool inLink_ = false;
    int form_ = -1;
    PageBlock button_;
    bool inButton_ = false;
};

}  // namespace

std::string PageDocument::resolve(std::string_view base, std::string_view href) {
    std::string target(href.substr(0, href.find('#')));
    const auto trimmedStart = target.find_first_not_of(" \t\r\n");
    // An empty href, or one with only a fragment like "#top", means the page itself.
    if (trimmedStart == std::string::npos) return std::string(base.substr(0, base.find('#')));
    target = target.substr(trimmedStart, target.find_last_not_of(" \t\r\n") - trimmedStart + 1);
    const auto low = lowered(target);
    if (low.starts_with("http://") || low.starts_with("https://")) return target;
    // A colon before the first slash marks a scheme: "mailto:help" is refused, while "a/b:c" is a
    // relative path.
    if (low.find(':') != std::string::npos && low.find(':') < low.find('/')) return {};  // another scheme
    const auto scheme = base.find("://");
    if (scheme == std::string_view::npos) return {};
    const auto pathStart = std::min(base.find('/', scheme + 3), base.size());
    const auto origin = base.substr(0, pathStart);
    // Takes over the base's scheme with its colon, so "//host/x" on an https page becomes an https
    // address.
    if (target.starts_with("//")) return std::string(base.substr(0, scheme + 1)) + target;
    if (target.starts_with("/")) return std::string(origin) + target;
    const auto path =
        base.substr(pathStart, base.find('?') == std::string_view::npos ? base.npos : base.find('?') - pathStart);
    // Only the query is replaced: "?step=2" on the path "/pay" gives "/pay?step=2".
    if (target.starts_with("?")) return std::string(origin) + std::string(path) + target;
    // Keeps the path up to its last slash: from "/pay/one", the target "two" leads to "/pay/two".
    const auto dir = path.substr(0, path.rfind('/') == std::string_view::npos ? 0 : path.rfind('/') + 1);
    return std::string(origin) + (dir.empty() ? "/" : std::string(dir)) + target;
}

PageDocument PageDocument::parse(std::string_view html, std::string_view pageUrl) {
    PageDocument page;
    Reader(page, pageUrl).read(html);
    return page;
}

}  // namespace platform
