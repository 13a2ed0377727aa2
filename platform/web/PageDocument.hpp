#pragma once
// A web page read for the in-game viewer: its title, its text in reading order, its links and
// its forms with their fields and buttons. Only what a plain page of a payment gateway holds is
// read; scripts and styles are skipped, and a link or form that leaves http(s) is dropped.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

struct PageForm {
    std::string action;  // resolved against the page's address
    bool post = false;
    std::vector<std::pair<std::string, std::string>> fields;  // hidden and prefilled inputs
};

// One line of the page as it is shown: text, a link or a form's button.
struct PageBlock {
    enum class Kind { Text, Heading, Link, Button };
    Kind kind = Kind::Text;
    std::string text;
    std::string href;  // Link: where it leads, resolved
    int form = -1;     // Button: the form it submits
    std::string name;  // Button: the name and value it adds to the form, when named
    std::string value;
};

class PageDocument {
public:
    static PageDocument parse(std::string_view html, std::string_view pageUrl);
    // `href` against the page at `base`; empty for anything but http(s).
    static std::string resolve(std::string_view base, std::string_view href);

    std::string title;
    std::vector<PageBlock> blocks;
    std::vector<PageForm> forms;
};

}  // namespace platform
