/*
 * Loads the list of games and fills the panel from one coroutine. onEnable() clears the entries
 * and starts load(), which waits for the answer, has gamesIn() read it, then makes each entry and
 * waits for its picture before the next. loaded_ is set at the very end, so a load that stops
 * sooner is started anew at the next opening.
 */
#include "shell/GameList.hpp"

#include "backend/APIManager.hpp"
#include "backend/BackendSettings.hpp"
#include "backend/JsonAnswer.hpp"
#include "backend/RequestSender.hpp"
#include "platform/Device.hpp"
#include "platform/Dialog.hpp"
#include "platform/DownloadedPictures.hpp"
#include "platform/Image.hpp"
#include "platform/Log.hpp"
#include "platform/SceneObject.hpp"
#include "platform/Text.hpp"
#include "platform/Widgets.hpp"
#include "platform/web/WebRequest.hpp"

namespace shell {

using platform::cat;

std::optional<std::vector<GameList::Game>> GameList::gamesIn(std::string_view answer) {
    const auto json = backend::JsonAnswer::parse(answer);
    if (!json || !json->hasArray("result")) return std::nullopt;
    std::vector<Game> games;
    // The limit counts the games kept, not the elements read: of 35 elements whose first 5 have no
    // name, the other 30 are all listed.
    for (std::size_t i = 0, n = json->count("result"); i < n && games.size() < kMostGames; ++i) {
        auto name = json->element("result", i, "game_name");
        if (!name || name->empty()) continue;
        // A game without a picture gets an empty URL, which load() takes as nothing to fetch.
        games.push_back({*name, json->element("result", i, "game_image").value_or("")});
    }
    return games;
}

// The list is asked for once a run; a later opening shows what came. Closing the panel stops
// a load on its way, and the next opening starts it over, as it does after a failed one.
void GameList::onEnable() {
    if (loaded_ || !api) return;
    // Entries left by a load that was cut short would otherwise appear twice. They must go at
    // once, since the loop ends when no child is left.
    if (content)
        while (!content->children().empty()) device().destroyImmediate(*content->children().back());
    platform::setText(note, "Loading the games...");
    startSequence(load());
}

platform::Task GameList::load() {
    auto request = platform::WebRequest::get(api->settings.screenUrl("game_list_url"));
    backend::RequestSender::send(device(), api->settings, request);
    // The request is a local of the coroutine and lives on while it waits, so the reference stays
    // good.
    co_await platform::until([&request] { return request->done(); });
    if (request->status() == 0) {
        platform::Log::info("game list: the server could not be reached");
        platform::Dialog::write(note, kUnreachable, platform::Dialog::Tone::Error);
        co_return;
    }
    const auto read = request->failed() ? std::nullopt : gamesIn(request->body());
    if (!read) {
        platform::Log::warn(cat("game list: an answer that holds no list (HTTP ", request->status(), ")"));
        platform::Dialog::write(note, kUnreadable, platform::Dialog::Tone::Error);
        co_return;
    }
    const auto& games = *read;
    // Replaces the loading text before the first entry is made.
    platform::Dialog::write(note, games.empty() ? kNoGames : "", platform::Dialog::Tone::Info);
    for (std::size_t i = 0; i < games.size() && content && makeEntry; ++i) {
        const Entry entry = makeEntry(*content, static_cast<int>(i));
        platform::setText(entry.name, games[i].name);
        if (games[i].image.empty() || !entry.picture) continue;
        // One picture at a time, in the list's order.
        auto picture = platform::WebRequest::picture(games[i].image);
        backend::RequestSender::send(device(), api->settings, picture);
        co_await platform::until([&picture] { return picture->done(); });
        // A failed picture costs its own entry nothing but the picture: the name is already shown
        // and the loop goes on.
        if (picture->failed()) {
            platform::Log::info(cat("game list: no picture for entry ", i));
            continue;
        }
        entry.picture->sprite =
            device().service<platform::DownloadedPictures>().put(cat("game_", i), std::string(picture->body()));
    }
    // An empty list gets here too, and is not asked for again.
    loaded_ = true;
}

}  // namespace shell
