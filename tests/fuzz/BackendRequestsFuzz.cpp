// The backend's requests as they arrive from the network: any method, path, query, form,
// content type and bearer token, several requests in a row, against a fresh database that
// holds one signed-up player. No request may throw (the listener would answer 500), every
// answer is JSON, and afterwards every balance equals its ledger and none is negative.
//
// Input: records of method, authorization, content type, path choice, then the path or
// query, and the body, each as a length byte and its bytes. In paths, queries and bodies
// "@U" stands for the player's id and "@C" for his referral code. FUZZ_LOG=1 prints each
// request and its answer.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <spdlog/spdlog.h>
#include <nlohmann/json.hpp>

#include "FuzzInput.hpp"
#include "server/rest/BackendApi.hpp"
#include "server/store/Ledger.hpp"
#include "server/store/Store.hpp"

namespace fs = std::filesystem;

namespace {

constexpr const char* kPaths[] = {
    "/public/api/login",
    "/public/api/signup",
    "/public/api/logout",
    "/public/api/forgot-password",
    "/public/api/reset-password",
    "/public/api/deduction",
    "/public/api/private-deduction",
    "/public/api/winning",
    "/public/api/draw-refund",
    "/public/api/test-notification",
    "/public/api/betting",
    "/public/api/client_details/my_referral_code=",
    "/api/client_details.php",
    "/quillfen/api/user_info.php",
    "/quillfen/api/register_user.php",
    "/quillfen/api/gamedifficulty.php",
    "/quillfen/api/botswinning.php",
    "/gamebackend/login",
    "/gamebackend/realtime-token",
    "/gamebackend/user-data/get",
    "/gamebackend/user-data/update",
    "/gamebackend/friends",
    "/gamebackend/friends/add",
    "/gamebackend/friends/remove",
    "/gamebackend/statistics/get",
    "/gamebackend/statistics/update",
    "/public/api/kyc-upload",
    "/public/api/documents/",
    "/public/api/update-profile",
    "/public/api/avatars",
    "/public/api/fetch-avatar/user_id=",
    "/public/api/buy-pack",
    "/public/api/online-amount/user_id=",
    "/cashfree/pay.php",
    "/cashfree/success_payment.php",
    "/cashfree/payment_failed.php",
    "/razorpay/pay.php",
    "/public/api/add-wallet",
    "/api/client_plan.php",
    "/api/request_coins.php",
    "/public/api/reach-us",
    "/public/api/update-paytm",
    "/public/api/update-upi",
    "/public/api/update-bank",
    "/public/api/send-otp",
    "/public/api/withdraw",
    "/api/withdraw.php",
    "/public/api/amount-transfer",
    "/public/api/user-search",
    "/public/api/payment-history",
    "/api/transaction_history.php",
    "/public/api/referral-code",
    "/public/api/referred-friends",
    "/public/api/rewards",
    "/public/api/daily-reward",
    "/public/api/wheel-spin",
};

// Every request answers at once: the slow work of a deferred one runs here, in line.
server::HttpResponse answerOf(server::BackendApi& api, const server::HttpRequest& request) {
    auto answer = api.handle(request);
    if (auto* ready = std::get_if<server::HttpResponse>(&answer)) return *ready;
    auto& deferred = std::get<server::HttpDeferred>(answer);
    deferred.work();
    auto finished = deferred.finish();
    if (deferred.settled) deferred.settled(true);
    return finished;
}

std::string fieldOf(const server::HttpResponse& response, const char* key) {
    const auto document = nlohmann::json::parse(response.body, nullptr, false);
    const auto& rows = document.is_object() ? document.value("result_push", nlohmann::json()) : nlohmann::json();
    const auto& row = rows.is_array() && !rows.empty() ? rows[0] : document;
    if (!row.is_object() || !row.contains(key)) return {};
    return row[key].is_string() ? row[key].get<std::string>() : row[key].dump();
}

struct Fixture {
    fs::path folder;     // this process's scratch folder, on tmpfs when there is one
    fs::path template_;  // a database with the player in it
    std::string token, ticket, uid, code;
};

server::StoreOptions optionsFor(const fs::path& dir) {
    server::StoreOptions options;
    options.dataDir = dir;
    options.strength = server::Secrets::Strength::Minimal;
    options.clock = [] { return std::int64_t{1'800'000'000}; };
    return options;
}

server::HttpRequest post(std::string target, std::string body) {
    server::HttpRequest r;
    r.method = "POST";
    r.target = std::move(target);
    r.contentType = "application/x-www-form-urlencoded";
    r.body = std::move(body);
    r.remoteAddress = "127.0.0.1";
    return r;
}

const Fixture& fixture() {
    static const Fixture made = [] {
        spdlog::set_level(spdlog::level::off);
        Fixture f;
        const fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        f.folder = base / ("pebble-fuzz-backend-" + std::to_string(::getpid()));
        f.template_ = f.folder / "template";
        fs::create_directories(f.template_);
        std::atexit([] {
            std::error_code ignored;
            fs::remove_all(fixture().folder, ignored);
        });
        server::Store store(optionsFor(f.template_));
        server::BackendApi api(store);
        answerOf(api, post("/public/api/signup",
                           "username=fuzz&password=fuzz-password&fullname=Fuzz&dob=2000-01-01&mobile=5550100"
                           "&email=fuzz%40example.invalid"));
        const auto login = answerOf(api, post("/public/api/login", "username=fuzz&password=fuzz-password"));
        f.token = fieldOf(login, "token");
        f.uid = fieldOf(login, "uid");
        f.code = fieldOf(login, "my_referral_code");
        server::Ledger(store).operatorCredit(std::stoll(f.uid), 100000, "fuzz");
        const auto ticket =
            answerOf(api, post("/gamebackend/login", "title_id=10001&custom_id=fuzz-device&create=true"));
        f.ticket = fieldOf(ticket, "session_ticket");
        return f;
    }();
    return made;
}

std::string substituted(std::string_view text, const Fixture& f) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '@' && i + 1 < text.size() && (text[i + 1] == 'U' || text[i + 1] == 'C')) {
            out += text[++i] == 'U' ? f.uid : f.code;
        } else {
            out.push_back(text[i]);
        }
    }
    return out;
}

std::string_view piece(fuzzing::FuzzInput& input, std::size_t length) {
    const std::string_view rest = input.rest();
    const std::string_view taken = rest.substr(0, length);
    for (std::size_t i = 0; i < taken.size(); ++i) input.byte();
    return taken;
}

// A fresh copy of the template database for each input, so every input replays the same.
fs::path freshDataDir(const Fixture& f) {
    const fs::path dir = f.folder / "run";
    std::error_code ignored;
    fs::remove_all(dir, ignored);
    fs::create_directories(dir);
    fs::copy_file(f.template_ / server::Store::kFileName, dir / server::Store::kFileName);
    return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Fixture& f = fixture();
    server::Store store(optionsFor(freshDataDir(f)));
    server::BackendApi api(store);
    fuzzing::FuzzInput input(data, size);
    for (int requests = 0; !input.empty() && requests < 8; ++requests) {
        const std::uint8_t method = input.byte(), auth = input.byte(), type = input.byte(), route = input.byte();
        const std::string target = substituted(piece(input, input.byte()), f);
        const std::string body = substituted(piece(input, std::size_t{input.byte()} * 4), f);

        server::HttpRequest request;
        request.method = method % 8 == 0 ? "GET" : method % 8 == 7 ? "PUT" : "POST";
        request.target = route < std::size(kPaths) * 8 ? kPaths[route % std::size(kPaths)] + target : target;
        if (request.method == "GET" && !body.empty()) request.target += "?" + body;
        request.contentType = type % 4 == 0 ? "text/plain" : "application/x-www-form-urlencoded";
        switch (auth % 5) {
            case 1: request.authorization = "Bearer " + f.token; break;
            case 2: request.authorization = "Bearer " + f.ticket; break;
            case 3: request.authorization = "bearer " + f.token; break;
            case 4: request.authorization = body.substr(0, 80); break;
            default: break;
        }
        request.body = body;
        request.remoteAddress = "127.0.0." + std::to_string(1 + auth % 3);

        const auto response = answerOf(api, request);
        // FUZZ_LOG=1 shows what each request of an input was answered, to read a corpus file by.
        static const bool trace = std::getenv("FUZZ_LOG") != nullptr;
        if (trace)
            std::fprintf(stderr, "%s %s -> %d %s\n", request.method.c_str(), request.target.c_str(), response.status,
                         response.body.c_str());
        FUZZ_CHECK(response.status >= 200 && response.status < 600 && response.status != 500);
        if (response.contentType == "application/json")
            FUZZ_CHECK(!nlohmann::json::parse(response.body, nullptr, false).is_discarded());
    }
    FUZZ_CHECK(server::Ledger(store).check().empty());
    auto negative = store.db().prepare(
        "SELECT COUNT(*) FROM users WHERE deposited < 0 OR winnings < 0 OR bonus < 0 OR online_amount < 0 OR "
        "offline_amount < 0");
    FUZZ_CHECK(negative.step() && negative.integer(0) == 0);
    return 0;
}
