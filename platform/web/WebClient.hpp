#pragma once
// The HTTP requests of one device. Transfers run without blocking the frame: each frame
// step polls them once and ends the requests whose answers have arrived.
//
// Reach it as WebClient::of(device): that also puts its pump on the device.
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "platform/web/WebRequest.hpp"

namespace platform {

class Device;
class FramePump;

class WebClient {
public:
    // Answers larger than this fail rather than fill the memory.
    static constexpr std::size_t kMaxAnswerBytes = std::size_t{16} * 1024 * 1024;

    WebClient();
    ~WebClient();
    WebClient(const WebClient&) = delete;
    WebClient& operator=(const WebClient&) = delete;

    // The device's client, with its pump in place.
    static WebClient& of(Device& device);

    // Starts the transfer; the request is done in a later frame step (or at once when it
    // cannot be started). Answers what it was given, for chaining.
    std::shared_ptr<WebRequest> send(std::shared_ptr<WebRequest> request);
    // Moves transfers on and ends those that have finished. The pump calls it each frame.
    void poll();
    std::size_t pending() const;
    // Ends every pending request with the error "cancelled".
    void cancelAll();

    // How long one poll may wait for network activity while transfers are pending. Zero
    // (the default) never holds up a frame; tests that step frames quickly raise it.
    void setFrameWait(std::chrono::milliseconds wait) { frameWait_ = wait; }
    // Later requests leave from this local IP address (several phones on one loopback
    // machine, each seen by the server as a machine of its own); empty: the system's choice.
    void setSourceAddress(std::string address) { sourceAddress_ = std::move(address); }

private:
    struct Transfers;
    void attach(Device& device);

    std::unique_ptr<Transfers> transfers_;
    Device* device_ = nullptr;
    FramePump* pump_ = nullptr;
    std::chrono::milliseconds frameWait_{0};
    std::string sourceAddress_;
};

}  // namespace platform
