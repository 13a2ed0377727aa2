/*
 * Builds the requests for the avatar list and the profile upload, and turns the bodies of their
 * answers into typed results. Nothing is sent here: the caller sends the request and later passes
 * the body to the matching read method. The list is read as JSON, the upload's answer as flat
 * text.
 */
#include "backend/ProfileClient.hpp"

#include "backend/BackendPaths.hpp"
#include "backend/BackendSettings.hpp"
#include "backend/FlatAnswer.hpp"
#include "backend/JsonAnswer.hpp"
#include "backend/ProfileChoice.hpp"
#include "backend/SuccessTest.hpp"
#include "platform/Log.hpp"
#include "platform/web/WebForm.hpp"
#include "platform/web/WebRequest.hpp"

namespace backend {

using platform::WebForm;
using platform::WebRequest;

ProfileClient::Request ProfileClient::avatarList(const BackendSettings& settings) {
    return WebRequest::get(settings.url(Server::Account, BackendPaths::avatarList));
}

std::optional<std::vector<OfferedAvatar>> ProfileClient::readAvatars(std::string_view body) {
    const auto answer = JsonAnswer::parse(body);
    // A body without the list gives nothing, while a list with no usable entry gives an empty
    // vector, so callers can tell the two apart.
    if (!answer || !answer->document().contains("result_push")) return std::nullopt;
    std::vector<OfferedAvatar> offered;
    for (std::size_t i = 0; i < answer->resultPushCount(); ++i) {
        // A missing id becomes empty text, which avatarIndex refuses, so one bad entry is skipped
        // and the rest still load.
        const auto id = ProfileChoice::avatarIndex(answer->resultPush(i, "id").value_or(""));
        if (!id) {
            platform::Log::warn(platform::cat("backend: avatar entry ", i, " names no avatar of the game"));
            continue;
        }
        offered.push_back({*id, answer->resultPush(i, "name").value_or(""), answer->resultPush(i, "image_path").value_or("")});
    }
    return offered;
}

ProfileClient::Request ProfileClient::saveProfile(const BackendSettings& settings, const std::string& uid,
                                                  const std::string& name, int avatar) {
    return WebRequest::post(settings.url(Server::Account, BackendPaths::updateProfile),
                            WebForm().add("user_id", uid).add("fullname", name).add("avatar_id", avatar));
}

ProfileAnswer ProfileClient::readSave(std::string_view body) {
    const FlatAnswer answer(body);
    ProfileAnswer result{false, answer.value("message")};
    // Either match is enough: status "True" counts as saved whatever the message says.
    result.saved = success::profileUpdate.passes(result.message, answer.value("status"));
    return result;
}



}  // namespace backend
