/*
 * Reads one script line into a ScriptCommand, or into the reason for refusing it. The whole line
 * is first checked for length, UTF-8 and control characters. A Words cursor then hands out words
 * or quoted text from the front, and the branch for the verb fills in the fields it needs. Each
 * accepting path first makes sure that nothing is left over, so a command with trailing words is
 * refused rather than cut short. Whether a PATH exists is not looked at here, only its form.
 */
#include "apps/driver/ScriptCommand.hpp"

#include <charconv>
#include <cmath>

#include "platform/Log.hpp"
#include "platform/Utf8.hpp"

namespace apps {

using platform::cat;
using Parsed = ScriptCommand::Parsed;

namespace {

bool isSpace(char c) { return c == ' ' || c == '\t'; }

std::optional<std::string> lineProblem(std::string_view line) {
    if (line.size() > ScriptCommand::kLongestLine)
        return cat("the line is longer than ", ScriptCommand::kLongestLine, " characters");
    for (std::size_t i = 0; i < line.size();) {
        // Steps by whole sequences, so the control test looks at one-byte characters only; a
        // length of 0 marks a broken sequence.
        const std::size_t n = platform::utf8::sequenceLength(line, i);
        if (n == 0) return std::string("the line is not valid UTF-8");
        // Tab is the one character below 0x20 let through, since it separates words.
        if (n == 1 && static_cast<unsigned char>(line[i]) < 0x20 && line[i] != '\t')
            return std::string("the line holds a control character");
        i += n;
    }
    return std::nullopt;
}

// Walks the words of a line.
class Words {
public:
    // Blanks are skipped here and after each word, so atEnd() is also true when only blanks
    // remain. The view owns nothing: the line must outlive this object.
    explicit Words(std::string_view line) : rest_(line) { skipSpace(); }
    bool atEnd() const { return rest_.empty(); }
    std::string_view rest() const { return rest_; }
    // Empty when the line has ended; the caller decides whether that is an error.
    std::string word() {
        std::size_t n = 0;
        while (n < rest_.size() && !isSpace(rest_[n])) ++n;
        std::string w(rest_.substr(0, n));
        rest_.remove_prefix(n);
        skipSpace();
        return w;
    }
    // TEXT: quoted, or the rest of the line. Answers the problem when a quote is left open.
    std::optional<std::string> text(std::string& out) {
        // Unquoted text swallows the rest of the line. So `until A text=OK 5` waits for the text
        // "OK 5" with the default timeout, while `until A text="OK" 5` waits up to 5 seconds for
        // "OK".
        if (rest_.empty() || rest_.front() != '"') {
            std::string_view t = rest_;
            while (!t.empty() && isSpace(t.back())) t.remove_suffix(1);
            out = std::string(t);
            rest_ = {};
            return std::nullopt;
        }
        out.clear();
        for (std::size_t i = 1; i < rest_.size(); ++i) {
            const char c = rest_[i];
            if (c == '"') {
                rest_.remove_prefix(i + 1);
                // The closing quote must be followed by a blank or the end of the line, so "a"b is
                // refused instead of being split in two.
                if (!rest_.empty() && !isSpace(rest_.front()))
                    return std::string("text goes on after its closing quote");
                skipSpace();
                return std::nullopt;
            }
            if (c == '\\') {
                if (i + 1 >= rest_.size() || (rest_[i + 1] != '"' && rest_[i + 1] != '\\'))
                    return std::string("in quoted text a backslash must be followed by \" or \\");
                // Moves past the escaped character together with its backslash, so an escaped
                // quote cannot end the text: "a\"b" gives a"b.
                out.push_back(rest_[++i]);
                continue;
            }
            out.push_back(c);
        }
        return std::string("the quoted text has no closing quote");
    }

private:
    void skipSpace() {
        while (!rest_.empty() && isSpace(rest_.front())) rest_.remove_prefix(1);
    }
    std::string_view rest_;
};

Parsed refuse(std::string problem) { return Parsed{std::nullopt, std::move(problem)}; }
Parsed accept(ScriptCommand command) { return Parsed{std::move(command), {}}; }

std::optional<std::string> pathProblem(std::string_view path) {
    if (path.empty()) return std::string("a PATH is needed");
    // Empty names are what is refused: "A/B" passes, while "/A", "A/" and "A//B" do not.
    if (path.front() == '/' || path.back() == '/' || path.find("//") != std::string_view::npos)
        return cat("\"", path, "\" is not a PATH of names joined by /");
    return std::nullopt;
}

std::optional<double> secondsIn(std::string_view word, bool zeroAllowed) {
    double value = 0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    // The whole word must be a number: from_chars stops at the s of "5s" and reports no error. It
    // also reads "inf" and "nan", hence the finite test.
    if (error != std::errc() || end != word.data() + word.size() || !std::isfinite(value)) return std::nullopt;
    if (value < 0 || (value == 0 && !zeroAllowed) || value > ScriptCommand::kLongestSeconds) return std::nullopt;
    return value;
}

bool keyNameOk(std::string_view key) {
    if (key.empty() || key.size() > 32) return false;
    for (char c : key)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '+')) return false;
    return true;
}

// PATH then a condition; `until` may add a timeout.
Parsed parseCheck(ScriptCommand command, Words& words, const std::string& verb) {
    command.path = words.word();
    if (auto p = pathProblem(command.path)) return refuse(cat(verb, " needs PATH and a condition: ", *p));
    using Kind = ScriptCondition::Kind;
    // Looked at as raw text before any word is taken, because the TEXT after text= may hold
    // spaces.
    std::string_view rest = words.rest();
    if (rest.starts_with("text=")) {
        // The Words constructor would skip a blank here, and "text= OK" would quietly look for
        // "OK". A bare text= at the end of the line passes and asks for an empty text.
        if (rest.size() > 5 && isSpace(rest[5]))
            return refuse("text= must be followed straight away by the TEXT (quote it to hold spaces)");
        Words textWords(rest.substr(5));
        if (auto p = textWords.text(command.condition.text)) return refuse(*p);
        command.condition.kind = Kind::Text;
        // Hands the cursor back, so that a timeout after a quoted text is still read below.
        words = textWords;
    } else {
        const std::string what = words.word();
        if (what == "visible")
            command.condition.kind = Kind::Visible;
        else if (what == "hidden")
            command.condition.kind = Kind::Hidden;
        else if (what == "interactable")
            command.condition.kind = Kind::Interactable;
        else if (what.empty())
            return refuse(cat(verb, " needs a condition: visible, hidden, interactable or text=TEXT"));
        else
            return refuse(cat("\"", what, "\" is not a condition: visible, hidden, interactable or text=TEXT"));
    }
    if (command.verb == ScriptCommand::Verb::Until) {
        command.seconds = ScriptCommand::kDefaultTimeout;
        if (!words.atEnd()) {
            const std::string timeout = words.word();
            auto value = secondsIn(timeout, false);
            if (!value)
                return refuse(cat("\"", timeout, "\" is not a TIMEOUT in seconds (more than 0, at most ",
                                  ScriptCommand::kLongestSeconds, ")"));
            command.seconds = *value;
        }
    }
    if (!words.atEnd()) return refuse(cat("unexpected \"", words.rest(), "\" after the condition"));
    return accept(std::move(command));
}

}  // namespace

Parsed ScriptCommand::parse(std::string_view line) {
    if (auto p = lineProblem(line)) return refuse(*p);
    Words words(line);
    const std::string verb = words.word();
    ScriptCommand command;
    using V = Verb;
    // Captures words by reference, so the test sees what is left once the branch has taken its own
    // words.
    auto noMore = [&](ScriptCommand c) {
        if (!words.atEnd()) return refuse(cat("unexpected \"", words.rest(), "\" after ", verb));
        return accept(std::move(c));
    };

    if (verb == "tap" || verb == "touch" || verb == "dump") {
        command.verb = verb == "tap" ? V::Tap : verb == "touch" ? V::Touch : V::Dump;
        command.path = words.word();
        // Only dump may go without a path, but one that is given must still be well formed.
        if (command.verb != V::Dump || !command.path.empty())
            if (auto p = pathProblem(command.path)) return refuse(cat(verb, ": ", *p));
        return noMore(std::move(command));
    }
    if (verb == "type") {
        command.verb = V::Type;
        // A quoted TEXT alone goes to the field that has the focus.
        if (!words.atEnd() && words.rest().front() != '"') {
            // The first unquoted word is taken as the PATH, so `type hello` is refused for want of
            // a TEXT, while `type "hello"` keeps an empty path.
            command.path = words.word();
            if (auto p = pathProblem(command.path)) return refuse(cat("type needs PATH and TEXT: ", *p));
            if (words.atEnd())
                return refuse(
                    "type needs TEXT after the PATH (\"\" for none), or a quoted TEXT alone for the focused field");
        }
        // An empty pair of quotes is not the end of the line, so `type PATH ""` passes with an
        // empty text.
        if (words.atEnd()) return refuse("type needs TEXT: type PATH TEXT, or type \"TEXT\" for the focused field");
        if (auto p = words.text(command.text)) return refuse(*p);
        return noMore(std::move(command));
    }
    if (verb == "key") {
        command.verb = V::Key;
        command.text = words.word();
        if (!keyNameOk(command.text))
            return refuse(cat("key needs a key name such as back or e, not \"", command.text, "\""));
        return noMore(std::move(command));
    }
    if (verb == "wait") {
        command.verb = V::Wait;
        const std::string amount = words.word();
        auto value = secondsIn(amount, true);
        if (!value) return refuse(cat("wait needs SECONDS from 0 to ", kLongestSeconds, ", not \"", amount, "\""));
        command.seconds = *value;
        return noMore(std::move(command));
    }
    if (verb == "until" || verb == "expect") {
        command.verb = verb == "until" ? V::Until : V::Expect;
        return parseCheck(std::move(command), words, verb);
    }
    if (verb == "shot") {
        command.verb = V::Shot;
        if (auto p = words.text(command.text)) return refuse(*p);
        // The length test refuses a bare ".png", which has no name before its ending.
        if (command.text.size() <= 4 || !command.text.ends_with(".png"))
            return refuse("shot needs a FILE ending in .png");
        return noMore(std::move(command));
    }
    if (verb == "autoplay" || verb == "developer") {
        command.verb = verb == "autoplay" ? V::Autoplay : V::Developer;
        const std::string state = words.word();
        if (state != "on" && state != "off") return refuse(cat(verb, " needs on or off, not \"", state, "\""));
        command.on = state == "on";
        return noMore(std::move(command));
    }
    if (verb == "scroll") {
        command.verb = V::Scroll;
        command.path = words.word();
        if (auto p = pathProblem(command.path)) return refuse(cat("scroll needs PATH and UNITS: ", *p));
        const std::string amount = words.word();
        const bool negative = amount.starts_with('-');
        // secondsIn() refuses negative numbers, so the sign is taken off first and put back below:
        // "-300" is read as 300 and stored as -300. "--5" still has a sign left and is refused.
        // Its limit in seconds is wider than kLongestScroll, which therefore decides.
        auto value = secondsIn(negative ? amount.substr(1) : amount, false);
        if (!value || *value > ScriptCommand::kLongestScroll)
            return refuse(cat("scroll needs UNITS, a distance up to ", ScriptCommand::kLongestScroll,
                              " (negative scrolls back), not \"", amount, "\""));
        command.seconds = negative ? -*value : *value;
        return noMore(std::move(command));
    }
    if (verb == "quit") {
        command.verb = V::Quit;
        return noMore(std::move(command));
    }
    return refuse(
        cat("unknown command \"", verb,
            "\" (known: tap, touch, type, key, wait, until, expect, shot, dump, autoplay, scroll, developer, quit)"));
}

}  // namespace apps
