/*
 * Fills in the timeout and, where it applies, the session on the caller's request before handing
 * it to the device's web client.
 */
#include "backend/RequestSender.hpp"

#include "backend/BackendSettings.hpp"
#include "platform/Device.hpp"
#include "platform/Log.hpp"
#include "platform/Preferences.hpp"
#include "platform/web/WebClient.hpp"
#include "platform/web/WebRequest.hpp"

namespace backend {

void RequestSender::send(platform::Device& device, const BackendSettings& settings,
                         const std::shared_ptr<platform::WebRequest>& request) {
    request->setTimeoutSeconds(settings.requestTimeoutSeconds());
    auto session = device.preferences().getString(kSessionKey);
    // With no stored session the request still goes out, only without a bearer token.
    if (!session.empty() && settings.isServerUrl(request->url())) request->setBearerToken(std::move(session));
    platform::Log::info(platform::cat("backend: ", request->method(), " ", request->urlForLog()));
    platform::WebClient::of(device).send(request);
}

}  // namespace backend
