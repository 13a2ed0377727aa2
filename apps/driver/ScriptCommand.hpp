#pragma once
// One line of a driver script, read into what it asks for. The line is outside input: a
// malformed one is refused with the reason, never half read.
//
//   tap PATH, touch PATH      expect PATH visible|hidden|interactable|text=TEXT
//   type [PATH] TEXT          until PATH visible|hidden|text=TEXT [TIMEOUT]
//   key NAME                  shot FILE.png
//   wait SECONDS              dump [PATH]
//   autoplay on|off           quit
//   scroll PATH UNITS         (drags the list at PATH: positive shows what lies below)
//   developer on|off          (the match's developer keys: e finishes the seat, d draws)
//
// TEXT runs to the end of the line; written in double quotes (with \" and \\) it may be
// followed by more, such as the timeout of `until`. `type` focuses the field at PATH and
// types at its end, as keys would; a quoted TEXT alone goes to the focused field.
#include <optional>
#include <string>
#include <string_view>

namespace apps {

struct ScriptCondition {
    enum class Kind { Visible, Hidden, Interactable, Text };
    Kind kind = Kind::Visible;
    std::string text;  // for Kind::Text
};

struct ScriptCommand {
    enum class Verb { Tap, Touch, Type, Key, Wait, Until, Expect, Shot, Dump, Autoplay, Quit, Scroll, Developer };
    static constexpr double kDefaultTimeout = 30;
    // Longest wait or timeout, so that a typing slip cannot hang a run for years.
    static constexpr double kLongestSeconds = 1e6;
    static constexpr std::size_t kLongestLine = 4096;
    static constexpr double kLongestScroll = 20000;

    struct Parsed;
    // Reads a line that is neither blank nor a comment.
    static Parsed parse(std::string_view line);

    Verb verb = Verb::Quit;
    std::string path;    // empty for dump: the whole tree
    std::string text;    // typed text, key name or file
    double seconds = 0;  // or the units a scroll moves
    ScriptCondition condition;
    bool on = false;  // autoplay, developer
};

struct ScriptCommand::Parsed {
    std::optional<ScriptCommand> command;
    std::string problem;  // why there is no command
};

}  // namespace apps
