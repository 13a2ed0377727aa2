#pragma once
// The shapes every REST answer takes: JSON written in the order the game's flat-text reading
// needs (message and status first), the usual one-record result_push, the refusals, and the
// small HTML pages of the payment gateway and the web site.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "server/rest/HttpMessage.hpp"

namespace server {

class Answers {
public:
    using Json = nlohmann::ordered_json;

    // A record stored before text was checked at the door may hold invalid UTF-8: such bytes
    // are written as U+FFFD rather than failing the whole answer.
    static HttpResponse answer(const Json& body, int status = 200);
    // One record as element 0 of result_push.
    static HttpResponse row(Json record, int status = 200);
    static Json statusRow(std::string_view status, std::string_view message);
    static HttpResponse refusal(std::string_view message, int status = 200);
    static HttpResponse unauthorised() { return refusal("Login required", 401); }
    static HttpResponse forbidden() { return refusal("Not your account", 403); }

    static std::string money(std::int64_t units);
    static std::string count(std::int64_t n) { return std::to_string(n); }
    // A positive whole id; nothing for any other text.
    static std::optional<std::int64_t> parseId(std::string_view text);
    // The token of an "Authorization: Bearer ..." header (the scheme in any case), or empty.
    static std::string bearerToken(std::string_view header);

    // A page with a title and text of ours and of others, every piece of it escaped.
    static std::string escapeHtml(std::string_view text);
    static HttpResponse page(std::string_view title, const std::string& bodyHtml, int status = 200);
};

}  // namespace server
