/*
 * Turns results into HTTP answers and reads the small pieces of text that requests carry. The
 * record answers and refusals build on one another, refusal on statusRow and row, and row on
 * answer, so all their JSON is written in one place.
 */
#include "server/rest/Answers.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "platform/money/MinorUnits.hpp"

namespace server {

HttpResponse Answers::answer(const Json& body, int status) {
    return {status, body.dump(-1, ' ', false, Json::error_handler_t::replace)};
}

HttpResponse Answers::row(Json record, int status) {
    return answer(Json{{"result_push", Json::array({std::move(record)})}}, status);
}

Answers::Json Answers::statusRow(std::string_view status, std::string_view message) {
    Json r = Json::object();
    r["message"] = message;
    r["status"] = status;
    return r;
}

HttpResponse Answers::refusal(std::string_view message, int status) { return row(statusRow("False", message), status); }

std::string Answers::money(std::int64_t units) { return platform::MinorUnits::format(units); }

std::optional<std::int64_t> Answers::parseId(std::string_view text) {
    std::int64_t id = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), id);
    // The end test refuses trailing text such as "12a", and a number too large for 64 bits comes
    // back as an error. "-5" is read but fails the last condition, as does 0.
    if (error != std::errc{} || end != text.data() + text.size() || id <= 0) return std::nullopt;
    return id;
}

std::string Answers::bearerToken(std::string_view header) {
    constexpr std::string_view kScheme = "bearer ";
    // A header no longer than the scheme cannot hold a token; this also keeps the loop below
    // inside the text.
    if (header.size() <= kScheme.size()) return {};
    for (std::size_t i = 0; i < kScheme.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(header[i])) != kScheme[i]) return {};
    }
    header.remove_prefix(kScheme.size());
    // When only spaces follow, the search gives npos, and the minimum turns that into the full
    // length, leaving an empty token.
    header.remove_prefix(std::min(header.find_first_not_of(' '), header.size()));
    return std::string(header);
}

std::string Answers::escapeHtml(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&#39;"; break;
            default: out += c;
        }
    }
    return out;
}

// Only the title is escaped here. The body goes in as it is, so callers pass its text through
// escapeHtml first.
HttpResponse Answers::page(std::string_view title, const std::string& bodyHtml, int status) {
    std::string html = "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>" + escapeHtml(title) +
                       "</title></head>\n<body>\n<h1>" + escapeHtml(title) + "</h1>\n" + bodyHtml + "</body></html>\n";
    return {status, std::move(html), "text/html; charset=utf-8"};
}

}  // namespace server
