/*
 * Only prepares the request, which the caller still has to send; without a stored session it is
 * left unchanged.
 */
#include "backend/SessionToken.hpp"

#include "backend/BackendSettings.hpp"
#include "platform/Preferences.hpp"
#include "platform/web/WebRequest.hpp"

namespace backend {

void SessionToken::attach(platform::WebRequest& request, platform::Preferences& preferences,
                          const BackendSettings& settings) {
    auto session = preferences.getString(kPreferenceKey);
    if (!session.empty() && settings.isServerUrl(request.url())) request.setBearerToken(std::move(session));
}

}  // namespace backend
