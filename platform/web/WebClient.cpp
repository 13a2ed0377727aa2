/*
 * Runs HTTP requests through libcurl's multi interface, so many transfers can progress on the
 * thread that steps the frames. send() wraps a request in a Transfer, configures it and queues it;
 * poll(), called by the pump, drives the queue, turns each completed transfer into a status,
 * answer and error, and passes them to the request's finish(). Requests that cannot start are
 * finished inside send() and never enter the queue. A Transfer must be detached from the multi
 * handle before it is destroyed, an order that poll() and cancelAll() both keep.
 */
#include "platform/web/WebClient.hpp"

#include <curl/curl.h>

#include <algorithm>
#include <mutex>
#include <string_view>
#include <utility>

#include "platform/Device.hpp"
#include "platform/FramePump.hpp"
#include "platform/Log.hpp"
#include "platform/SceneObject.hpp"

namespace platform {

namespace {

// libcurl's global setup must come before its other calls; call_once lets several clients be built
// without repeating it.
void initialiseCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool supportedScheme(std::string_view url) { return url.starts_with("http://") || url.starts_with("https://"); }

// Checks only the leading signature bytes; the picture is not decoded. An empty answer matches
// neither.
bool looksLikePicture(std::string_view bytes) {
    constexpr std::string_view kPng("\x89PNG\r\n\x1a\n", 8);
    constexpr std::string_view kJpeg("\xFF\xD8\xFF", 3);
    return bytes.starts_with(kPng) || bytes.starts_with(kJpeg);
}

}  // namespace

// libcurl keeps raw pointers to this object, its errorText and its header list while the transfer
// runs. It therefore lives behind a unique_ptr, so its address holds when the list grows or
// shifts.
struct Transfer {
    std::shared_ptr<WebRequest> request;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::string answer;
    bool tooLarge = false;
    char errorText[CURL_ERROR_SIZE] = {};

    ~Transfer() {
        // The easy handle goes first because it still refers to the header list.
        if (easy) curl_easy_cleanup(easy);
        if (headers) curl_slist_free_all(headers);
    }
};

struct WebClient::Transfers {
    CURLM* multi = nullptr;
    std::vector<std::unique_ptr<Transfer>> list;
};

namespace {

// libcurl calls this for each piece of the answer as it arrives. An answer of exactly
// kMaxAnswerBytes is still accepted.
size_t collectAnswer(char* data, size_t size, size_t count, void* userdata) {
    auto& transfer = *static_cast<Transfer*>(userdata);
    const size_t bytes = size * count;
    if (transfer.answer.size() + bytes > WebClient::kMaxAnswerBytes) {
        transfer.tooLarge = true;
        return 0;  // makes libcurl stop the transfer
    }
    transfer.answer.append(data, bytes);
    return bytes;
}

void configure(Transfer& transfer, const std::string& sourceAddress) {
    const WebRequest& request = *transfer.request;
    CURL* easy = transfer.easy;
    // The "host!" prefix makes libcurl read the value as an address or host name, not as a network
    // interface name. libcurl copies string options such as this one, so the temporary may go.
    if (!sourceAddress.empty()) curl_easy_setopt(easy, CURLOPT_INTERFACE, ("host!" + sourceAddress).c_str());
    curl_easy_setopt(easy, CURLOPT_URL, request.url().c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // Stops libcurl from using signals for timeouts, which would affect the whole process.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_USERAGENT, "Pebblecourt");
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer.errorText);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, collectAnswer);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer);
    // The lower bound matters because libcurl takes 0 as its default timeout setting, not as "at
    // once". A request asking for 0 seconds gets 100 ms, and one asking for 1000 gets 600000 ms.
    const auto timeoutMs = static_cast<long>(std::clamp(request.timeoutSeconds(), 0.1, 600.0) * 1000.0);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, timeoutMs);
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, timeoutMs);

    // No "Expect: 100-continue" round trip: the servers answer a form at once.
    transfer.headers = curl_slist_append(transfer.headers, "Expect:");
    if (!request.bearerToken().empty()) {
        const std::string header = "Authorization: Bearer " + request.bearerToken();
        transfer.headers = curl_slist_append(transfer.headers, header.c_str());
    }
    if (request.kind() == WebRequest::Kind::FormPost) {
        transfer.headers = curl_slist_append(transfer.headers, "Content-Type: application/x-www-form-urlencoded");
        curl_easy_setopt(easy, CURLOPT_POST, 1L);
        // The size must be set before COPYPOSTFIELDS, which copies that many bytes at once;
        // otherwise the body would be measured up to its first zero byte.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.formBody().size()));
        curl_easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, request.formBody().c_str());
    } else {
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    }
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer.headers);
}

std::string transferError(const Transfer& transfer, CURLcode code, long status) {
    // The order matters: stopping an oversized answer also gives a libcurl error code, so this
    // clearer reason is checked first. A status below 400, redirects included, is not an error in
    // itself.
    if (transfer.tooLarge) return "answer too large";
    if (code != CURLE_OK) return transfer.errorText[0] ? transfer.errorText : curl_easy_strerror(code);
    if (status >= 400) return cat("HTTP ", status);
    if (transfer.request->kind() == WebRequest::Kind::Picture && !looksLikePicture(transfer.answer))
        return "not a PNG or JPEG picture";
    return {};
}

// Call it after finish(), since it reads the outcome from the request.
void logOutcome(const WebRequest& request) {
    if (request.failed())
        Log::warn(cat("web: ", request.method(), " ", request.urlForLog(), " failed: ", request.error()));
    else
        Log::debug(cat("web: ", request.method(), " ", request.urlForLog(), " -> ", request.status(), " (",
                       request.body().size(), " bytes)"));
}

}  // namespace

WebClient::WebClient() : transfers_(std::make_unique<Transfers>()) {
    initialiseCurlOnce();
    transfers_->multi = curl_multi_init();
    if (!transfers_->multi) Log::error("web: cannot start the transfer engine; every request will fail");
}

WebClient::~WebClient() {
    // Pending transfers must leave the multi handle before it is cleaned up. Without a multi
    // handle send() queues nothing, so the list is empty here.
    cancelAll();
    if (transfers_->multi) curl_multi_cleanup(transfers_->multi);
    // When the device goes first its roots, the pump among them, are already gone.
    if (pump_) pump_->stop();
}

WebClient& WebClient::of(Device& device) {
    auto& client = device.service<WebClient>();
    if (!client.device_) client.attach(device);
    return client;
}

void WebClient::attach(Device& device) {
    device_ = &device;
    // The second callback clears pump_, so the destructor does not call stop() on a pump that is
    // gone.
    pump_ = &FramePump::start(
        device, "WebPump", [this] { poll(); }, [this] { pump_ = nullptr; });
}

std::shared_ptr<WebRequest> WebClient::send(std::shared_ptr<WebRequest> request) {
    if (!request) return request;
    // A client not reached through of() joins the current device here. With no device the request
    // is still queued, but moves only when poll() is called directly.
    if (!device_) {
        if (Device* current = Device::currentOrNull()) attach(*current);
    }
    Log::debug(cat("web: ", request->method(), " ", request->urlForLog()));
    if (!supportedScheme(request->url())) {
        request->finish(0, {}, "unsupported URL (only http and https)");
        logOutcome(*request);
        return request;
    }
    auto transfer = std::make_unique<Transfer>();
    transfer->request = request;
    transfer->easy = transfers_->multi ? curl_easy_init() : nullptr;
    if (!transfer->easy) {
        request->finish(0, {}, "cannot start the transfer");
        logOutcome(*request);
        return request;
    }
    configure(*transfer, sourceAddress_);
    // On failure the local unique_ptr frees the handle and headers, as the transfer has not joined
    // the list yet.
    if (curl_multi_add_handle(transfers_->multi, transfer->easy) != CURLM_OK) {
        request->finish(0, {}, "cannot start the transfer");
        logOutcome(*request);
        return request;
    }
    transfers_->list.push_back(std::move(transfer));
    return request;
}

void WebClient::poll() {
    // With nothing pending there is no wait either, even when frameWait_ is set.
    if (transfers_->list.empty()) return;
    CURLM* multi = transfers_->multi;
    if (frameWait_.count() > 0) curl_multi_poll(multi, nullptr, 0, static_cast<int>(frameWait_.count()), nullptr);
    int running = 0;
    curl_multi_perform(multi, &running);

    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
        if (message->msg != CURLMSG_DONE) continue;
        auto& list = transfers_->list;
        auto it =
            std::find_if(list.begin(), list.end(), [&](const auto& t) { return t->easy == message->easy_handle; });
        if (it == list.end()) continue;
        std::unique_ptr<Transfer> transfer = std::move(*it);
        list.erase(it);
        // Copied out now because the message is no longer valid once its handle is removed.
        const CURLcode code = message->data.result;
        long status = 0;
        curl_easy_getinfo(transfer->easy, CURLINFO_RESPONSE_CODE, &status);
        curl_multi_remove_handle(multi, transfer->easy);
        // Worked out before finish(), as it inspects the answer that the next line moves away. The
        // transfer has already left the list, so a send() made during finish() may change the list
        // freely.
        std::string error = transferError(*transfer, code, status);
        transfer->request->finish(status, std::move(transfer->answer), std::move(error));
        logOutcome(*transfer->request);
    }
}

std::size_t WebClient::pending() const { return transfers_->list.size(); }

void WebClient::cancelAll() {
    // Takes the whole list first, so a request sent while these are being finished joins the new
    // list and is not cancelled with them.
    auto list = std::move(transfers_->list);
    transfers_->list.clear();
    for (auto& transfer : list) {
        curl_multi_remove_handle(transfers_->multi, transfer->easy);
        transfer->request->finish(0, {}, "cancelled");
    }
}

}  // namespace platform
