/*
 * Reads the backend's addresses and deployment values from a small "key = value" file and answers
 * URL questions from them. Text flows from load through parse and readLine into set, the one place
 * where a file value is checked and stored; a refused line is logged and leaves the earlier value
 * standing. The constructor gives every server the default base, so a missing or partly wrong file
 * still yields usable settings. of() loads them once per device and keeps them as a service, and
 * url, screenUrl and isServerUrl work from the stored values.
 */
#include "backend/BackendSettings.hpp"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <system_error>

#include "platform/Device.hpp"
#include "platform/Log.hpp"

namespace backend {

using platform::cat;
using platform::Log;

namespace {

// Checked against the file's size before anything is read, so a huge file is never pulled into
// memory. A file of exactly 65536 bytes is still accepted.
constexpr std::size_t kMaxFileBytes = std::size_t{64} * 1024;

// Ties a setting's key to the server whose base it replaces. Both set and setEveryServer walk this
// table, so a server without a row here keeps the default base.
struct ServerKey {
    std::string_view key;
    Server server;
};
constexpr ServerKey kServerKeys[] = {
    {"account_url", Server::Account}, {"notification_url", Server::Notification}, {"site_url", Server::Site},
    {"plans_url", Server::Plans},     {"withdrawal_url", Server::Withdrawal},
};

// URLs of single screens, by default on one of the servers.
struct ScreenDefault {
    std::string_view key;
    Server server;
    std::string_view path;
};
// Each key serves twice: as a setting the file may override and as the name given to screenUrl.
// Paths ending in "=" expect the caller to append the value.
constexpr ScreenDefault kScreenDefaults[] = {
    {"otp_url", Server::Account, "/public/api/send-otp"},
    {"paytm_url", Server::Account, "/public/api/update-paytm"},
    {"upi_url", Server::Account, "/public/api/update-upi"},
    {"bank_detail_url", Server::Account, "/public/api/update-bank"},
    {"withdraw_url", Server::Account, "/public/api/withdraw"},
    {"amount_transfer_url", Server::Account, "/public/api/amount-transfer"},
    {"online_amount_url", Server::Account, "/public/api/online-amount/user_id="},
    {"reach_us_url", Server::Account, "/public/api/reach-us"},
    {"referral_code_url", Server::Account, "/public/api/referral-code"},
    {"payment_history_url", Server::Account, "/public/api/payment-history"},
    {"game_url", Server::Plans, "/quillfen/api/transactions.php?userid="},
    {"referral_history_url", Server::Account, "/public/api/referred-friends"},
    {"friend_search_url", Server::Account, "/public/api/user-search"},
    // The daily reward and the fortune wheel, both drawn on the server.
    {"rewards_url", Server::Account, "/public/api/rewards"},
    {"daily_reward_url", Server::Account, "/public/api/daily-reward"},
    {"wheel_spin_url", Server::Account, "/public/api/wheel-spin"},
    {"bet_url", Server::Account, "/public/api/betting"},
    {"image_post_url", Server::Account, "/public/api/upload-document"},
    {"player_profile_url", Server::Account, "/public/api/upload-profile"},
    {"preview_url", Server::Account, "/public/api/choose-preview"},
    {"avatar_list_url", Server::Account, "/public/api/avatars"},
    {"kyc_url", Server::Account, "/public/api/kyc-documents"},
    // The about page's text and the other games, served by the account server.
    {"about_url", Server::Account, "/public/api/about-us"},
    {"game_list_url", Server::Account, "/public/api/game-list"},
};

std::string_view trim(std::string_view s) {
    const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!s.empty() && space(s.front())) s.remove_prefix(1);
    while (!s.empty() && space(s.back())) s.remove_suffix(1);
    return s;
}

bool validUrl(std::string_view url) {
    if (!url.starts_with("http://") && !url.starts_with("https://")) return false;
    const auto scheme = url.find("://") + 3;
    if (scheme >= url.size()) return false;
    return std::none_of(url.begin(), url.end(), [](char c) {
        // Without the cast, bytes from 0x80 up would be negative where char is signed and would be
        // refused as control characters.
        const auto u = static_cast<unsigned char>(c);
        return u <= 0x20 || u == 0x7F;
    });
}

// For example "abcdef123" passes, while "abcde1234" fails at index 5, where a letter is still
// required.
bool validAppToken(std::string_view token) {
    if (token.size() != 9) return false;
    for (std::size_t i = 0; i < 9; ++i) {
        const char c = token[i];
        if (i < 6 ? !(c >= 'a' && c <= 'z') : !(c >= '0' && c <= '9')) return false;
    }
    return true;
}

// The empty check is needed because std::all_of is true for an empty range, which would let an
// empty value through.
bool allOf(std::string_view text, bool (*allowed)(char)) {
    return !text.empty() && std::all_of(text.begin(), text.end(), allowed);
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool isHex(char c) { return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

bool isPackageCharacter(char c) {
    return isDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '.' || c == '_';
}

// 8-4-4-4-12 hexadecimal digits.
bool validGuid(std::string_view id) {
    if (id.size() != 36) return false;
    for (std::size_t i = 0; i < id.size(); ++i) {
        // The dashes follow from the group lengths: 8 digits fill 0 to 7, so the first dash is at
        // 8, and after groups of four the next ones are at 13, 18 and 23. The last 12 digits end
        // at 35.
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? id[i] != '-' : !isHex(id[i])) return false;
    }
    return true;
}

// The pointer leads into the constant table and stays valid for the whole run; null means the key
// is no screen URL.
const ScreenDefault* screenDefault(std::string_view key) {
    for (const auto& d : kScreenDefaults)
        if (d.key == key) return &d;
    return nullptr;
}

}  // namespace

BackendSettings::BackendSettings() { bases_.fill(std::string(kDefaultBaseUrl)); }

BackendSettings BackendSettings::load(const std::filesystem::path& file) {
    std::error_code ec;
    // The error_code form does not throw on a file system error. It returns false then, so a path
    // that cannot be examined is treated like a missing file.
    if (!std::filesystem::exists(file, ec)) {
        Log::info(cat("backend settings: no ", file.string(), "; using the defaults"));
        return {};
    }
    const auto size = std::filesystem::file_size(file, ec);
    // The error is tested first because the size means nothing after a failed query.
    if (ec || size > kMaxFileBytes) {
        Log::warn(cat("backend settings: ", file.string(), " is unreadable or larger than ", kMaxFileBytes,
                      " bytes; using the defaults"));
        return {};
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        Log::warn(cat("backend settings: cannot open ", file.string(), "; using the defaults"));
        return {};
    }
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return parse(text, file.string());
}

BackendSettings BackendSettings::loadFromDataDir(const std::filesystem::path& dataDir) {
    if (dataDir.empty()) return {};
    return load(dataDir / kFileName);
}

const BackendSettings& BackendSettings::of(platform::Device& device) {
    // Once installed, the settings are returned as they are and the file is not read again, so an
    // edit to it takes effect only with a new load and install.
    if (const auto* loaded = device.findService<BackendSettings>()) return *loaded;
    return install(device, loadFromDataDir(device.dataDir()));
}

const BackendSettings& BackendSettings::install(platform::Device& device, BackendSettings settings) {
    auto& installed = device.installService(std::make_unique<BackendSettings>(std::move(settings)));
    // Built from the installed object because the parameter has just been moved from. Installing
    // both together keeps the match code's deployment values in step with these settings.
    device.installService(std::make_unique<match::DeploymentSettings>(installed.deployment()));
    return installed;
}

// The same check applies to every key, so a bad URL is refused at the first one, before any base
// has changed. Screen URLs set on their own are not touched.
bool BackendSettings::setEveryServer(std::string_view baseUrl, std::string_view where) {
    // The first refusal says why; the URL is the same for every server.
    for (const auto& [key, server] : kServerKeys)
        if (!set(key, baseUrl, where)) return false;
    return true;
}

BackendSettings BackendSettings::parse(std::string_view text, std::string_view source) {
    BackendSettings settings;
    std::size_t lineNumber = 0;
    while (!text.empty()) {
        const auto end = text.find('\n');
        // For "a=1\nb=2" the first round finds the break at 3, takes "a=1" and leaves "b=2". The
        // second finds none, takes the whole rest and empties the text, so a last line without a
        // line break is still read.
        const std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        // Blank and comment lines are counted too, so the number in a warning matches the one an
        // editor shows.
        ++lineNumber;
        settings.readLine(line, cat(source, ":", lineNumber));
    }
    return settings;
}

void BackendSettings::readLine(std::string_view line, std::string_view where) {
    line = trim(line);
    // A '#' starts a comment only at the beginning of a line; later on it belongs to the value.
    if (line.empty() || line.front() == '#') return;
    // Splitting at the first '=' lets a value contain more of them, as a URL ending in "userid="
    // does.
    const auto equals = line.find('=');
    // A line without '=' gets an empty key and is dropped below, so the value is cut out only when
    // equals is a real position.
    const std::string_view key = equals == std::string_view::npos ? std::string_view{} : trim(line.substr(0, equals));
    if (key.empty()) {
        Log::warn(cat("backend settings ", where, ": not a 'key = value' line; ignored"));
        return;
    }
    set(key, trim(line.substr(equals + 1)), where);
}

// Handles one key per call and returns false with a logged reason when the key or value is
// refused. A key given twice keeps its last accepted value.
bool BackendSettings::set(std::string_view key, std::string_view value, std::string_view where) {
    const auto refuse = [&](std::string_view why) {
        Log::warn(cat("backend settings ", where, ": ", key, " refused: ", why));
        return false;
    };
    for (const auto& s : kServerKeys) {
        if (s.key != key) continue;
        if (!validUrl(value)) return refuse("not an http or https URL");
        while (value.ends_with('/')) value.remove_suffix(1);
        bases_[index(s.server)] = std::string(value);
        return true;
    }
    if (screenDefault(key)) {
        if (!validUrl(value)) return refuse("not an http or https URL");
        // Stored exactly as written, closing slash included, because screenUrl returns it whole
        // and joins no path to it.
        screenUrls_[std::string(key)] = std::string(value);
        return true;
    }
    if (key == "app_token") {
        // The token is not written to the log.
        if (!validAppToken(value)) return refuse("not six lower-case letters followed by three digits");
        appToken_ = std::string(value);
        return true;
    }
    if (key == "embedded") {
        if (value != "true" && value != "false") return refuse("not true or false");
        embedded_ = value == "true";
        return true;
    }
    if (key == "android_package_name") {
        // The length limit stands beside the character check, which also refuses an empty name.
        if (value.size() > 100 || !allOf(value, isPackageCharacter))
            return refuse("not a package name of letters, digits, '.' and '_'");
        deployment_.androidPackageName = std::string(value);
        return true;
    }
    if (key == "store_page_url") {
        if (!validUrl(value)) return refuse("not an http or https URL");
        deployment_.storePageUrl = std::string(value);
        return true;
    }
    if (key == "backend_title_id") {
        if (value.size() != 5 || !allOf(value, isDigit)) return refuse("not five decimal digits");
        deployment_.BackendTitleID = std::string(value);
        return true;
    }
    if (key == "realtime_app_id" || key == "chat_app_id") {
        if (!validGuid(value)) return refuse("not an id of the form 8-4-4-4-12 hexadecimal digits");
        (key == "realtime_app_id" ? deployment_.RealtimeAppID : deployment_.ChatAppID) = std::string(value);
        return true;
    }
    if (key == "request_timeout_seconds") {
        double seconds = 0;
        const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), seconds);
        // The whole value must be a number: "30s" stops at the "s" and is refused, while "2.5"
        // passes. The range is written as a negated condition so that "nan", for which both
        // comparisons are false, is refused as well.
        if (ec != std::errc{} || end != value.data() + value.size() || !(seconds >= 1 && seconds <= 120))
            return refuse("not a number of seconds from 1 to 120");
        requestTimeoutSeconds_ = seconds;
        return true;
    }
    return refuse("unknown key");
}

std::string BackendSettings::url(Server server, std::string_view path) const {
    std::string out = baseUrl(server);
    out += path;
    return out;
}

bool BackendSettings::isServerUrl(std::string_view url) const {
    // The base must end where the URL's path begins: "http://a:80" is not "http://a:8080".
    return std::any_of(bases_.begin(), bases_.end(), [url](const std::string& base) {
        // Every text starts with an empty base, so without this check an empty entry would make
        // any URL count as a server's.
        if (base.empty() || !url.starts_with(base)) return false;
        const auto rest = url.substr(base.size());
        return rest.empty() || rest.front() == '/' || rest.front() == '?';
    });
}

// An explicit URL wins over the default. The default is joined to the server's base at each call,
// so a changed "account_url" moves all account screens that have no URL of their own. An unknown
// name gives an empty string, which callers must expect.
std::string BackendSettings::screenUrl(std::string_view name) const {
    if (const auto it = screenUrls_.find(name); it != screenUrls_.end()) return it->second;
    if (const auto* d = screenDefault(name)) return url(d->server, d->path);
    return {};
}

}  // namespace backend
