/*
 * Plays one simulated person on a device of its own, through the login, menu and match objects the
 * screens use. The constructor points every server at one base URL and brings up the login scene.
 * From there a caller signs up or logs in, steps the device until readyToPlay holds, picks a table
 * with playTable and calls autoplay once the match scene is up. Signing up and logging in only
 * start requests; requestsDone and signedUp tell how they went. Singletons such as GameManager are
 * asked inside a Device::Scope, which names the phone that is meant.
 */
#include "apps/netsim/NetworkPhone.hpp"

#include <algorithm>
#include <chrono>

#include "apps/sim/SimOptions.hpp"
#include "backend/APIManager.hpp"
#include "backend/BackendSettings.hpp"
#include "backend/SuccessRule.hpp"
#include "match/GameManager.hpp"
#include "match/LudoGameController.hpp"
#include "matchflow/AutoPlayer.hpp"
#include "matchflow/GameGUIController.hpp"
#include "online/OnlineManager.hpp"
#include "platform/Device.hpp"
#include "platform/Log.hpp"
#include "platform/SceneObject.hpp"
#include "platform/realtime/EnetRealtimeClient.hpp"
#include "platform/web/WebClient.hpp"
#include "scenes/GameSceneBuilder.hpp"
#include "scenes/LoginSplashBuilder.hpp"
#include "scenes/MenuSceneBuilder.hpp"
#include "shell/MenuScreen.hpp"
#include "shell/TableSelectionScreen.hpp"

namespace apps {

using match::GameManager;
using platform::cat;

namespace {

// The phones step frames far faster than a socket answers: each poll may wait this long,
// so that a message sent during a frame is mostly handed over within the next one.
constexpr std::chrono::milliseconds kFrameWait{1};

// Any seat count other than 4 selects the two-player list.
const std::vector<backend::TableEntry>& tablesOf(backend::APIManager& api, int seats) {
    return seats == 4 ? api.fourPlayerBetting : api.twoPlayerBetting;
}

}  // namespace

NetworkPhone::NetworkPhone(const Setup& setup)
    : device_(std::make_unique<platform::Device>(platform::Device::Options{
          cat("phone", setup.index), mixSeed(setup.seed, static_cast<std::uint64_t>(setup.index)), {}, true})),
      username_(setup.username),
      index_(setup.index),
      seed_(setup.seed) {
    auto& dev = *device_;
    auto& web = platform::WebClient::of(dev);
    web.setFrameWait(kFrameWait);
    web.setSourceAddress(setup.sourceAddress);
    backend::BackendSettings settings;
    settings.setEveryServer(setup.baseUrl, "--server");
    // Settings and room client are installed before the login scene is loaded and the first frame
    // runs, so that the scene starts with them in place.
    backend::BackendSettings::install(dev, std::move(settings));
    // The login scene keeps a network room client it finds in place.
    auto realtime = std::make_unique<platform::EnetRealtimeClient>(dev);
    realtime->setFrameWait(kFrameWait);
    realtime->setLinkFaults(setup.faults);
    // Taken before the move below, which leaves the local pointer empty. The device owns the
    // client from then on, so this pointer must not be used after the device is gone.
    rooms_ = realtime.get();
    dev.installService<platform::RealtimeClient>(std::move(realtime));
    // The first recorder writes no transcript and keeps no tally; a caller that wants either calls
    // listen again.
    listen(nullptr, setup.seed, nullptr);
    scenes::GameSceneBuilder::registerScenes(dev);
    dev.loadScene(scenes::LoginSplashBuilder::kName);
    dev.step();
}

NetworkPhone::~NetworkPhone() = default;

backend::APIManager& NetworkPhone::api() { return scenes::LoginSplashBuilder::persistentApi(*device_); }

// The password is derived from the username by the same rule as in logIn, so nothing has to be
// stored between the two. Change the rule in both places or the login will not match.
void NetworkPhone::signUp() {
    const std::string& n = username_;
    api().OnRegisterBtnClick({n, "secret-" + n, n + " Player", "1", "2", "1990", "5550100", n + "@players.test"});
}

void NetworkPhone::logIn() { api().OnLoginBtnClick(username_, "secret-" + username_); }

bool NetworkPhone::requestsDone() { return api().requestsInFlight() == 0; }

std::size_t NetworkPhone::webRequestsPending() { return platform::WebClient::of(*device_).pending(); }

// Judges the results and status the API holds now, so ask only after requestsDone answers true.
bool NetworkPhone::signedUp() { return backend::success::signup.passes(api().results, api().status); }

// All of this must hold at once, since playTable needs the menu and a table list, and a match
// needs the lobby. The scope is entered first because OnlineManager is reached through its
// singleton.
bool NetworkPhone::readyToPlay() {
    platform::Device::Scope scope(*device_);
    return device_->activeScene() == scenes::MenuSceneBuilder::kName && requestsDone() &&
           !api().twoPlayerBetting.empty() && device_->findComponent<shell::MenuScreen>(true) &&
           online::OnlineManager::instance().isInLobby();
}

std::string NetworkPhone::playerId() {
    platform::Device::Scope scope(*device_);
    return GameManager::Instance().localPlayerId;
}

void NetworkPhone::readRecord() { api().GetPlayerData(); }

// An empty id means the first table listed. The position counts from 0 in the list for that seat
// count, and playTable passes it to tapTable: with t1, t2 and t3 listed, "t3" gives 2.
std::optional<std::size_t> NetworkPhone::tablePosition(int seats, const std::string& tableId) {
    const auto& list = tablesOf(api(), seats);
    if (tableId.empty()) return list.empty() ? std::nullopt : std::optional<std::size_t>(0);
    const auto it = std::find_if(list.begin(), list.end(), [&](const auto& t) { return t.tableId == tableId; });
    if (it == list.end()) return std::nullopt;
    return static_cast<std::size_t>(it - list.begin());
}

// In minor units; 0 also stands for a table that is not listed.
std::int64_t NetworkPhone::tableFee(int seats, const std::string& tableId) {
    const auto position = tablePosition(seats, tableId);
    return position ? tablesOf(api(), seats)[*position].betting.bettingValue.units() : 0;
}

void NetworkPhone::listen(std::ostream* transcript, std::uint64_t seed, MatchTally* tally) {
    device_->installService<match::MatchObserver>(
        std::make_unique<MatchRecorder>(*device_, index_, transcript, seed, false, tally));
}

bool NetworkPhone::playTable(match::MyGameMode mode, int seats, const std::string& tableId) {
    auto* menu = device_->findComponent<shell::MenuScreen>(true);
    const auto position = tablePosition(seats, tableId);
    // Checked before anything is tapped, so an answer of false leaves the menu as it was.
    if (!menu || !menu->tables || !position) return false;
    // The player count, the table list of that count, the mode, the table, play.
    menu->SetNoOfPlayers(seats == 4 ? 1 : 0);
    menu->showSelectTableScene(0);
    // Lets the device run 0.1 s past the player count step before the mode and table are chosen.
    device_->runFor(shell::TableSelectionScreen::kPlayerCountSeconds + 0.1);
    auto& tables = *menu->tables;
    const auto& modes = shell::TableSelectionScreen::modes;
    // ChangeGameMode gets the mode's position in the screen's list, not its enum value. The mode
    // must be in that list; otherwise the search yields the position past its end.
    const auto toggle = std::find(modes.begin(), modes.end(), mode) - modes.begin();
    tables.ChangeGameMode(static_cast<int>(toggle));
    tables.tapTable(static_cast<int>(*position));
    tables.CheckValidation();
    // Lets autoplay add a player for the new match; the raised match count gives that player a
    // seed number of its own.
    autoplaying_ = false;
    ++matches_;
    return true;
}

std::string NetworkPhone::tableId() { return api().tablevalue; }

std::int64_t NetworkPhone::fee() {
    platform::Device::Scope scope(*device_);
    return GameManager::Instance().currentBetAmount.units();
}

std::int64_t NetworkPhone::winning() {
    platform::Device::Scope scope(*device_);
    return GameManager::Instance().currentWinningAmount.units();
}

std::string NetworkPhone::matchId() {
    platform::Device::Scope scope(*device_);
    return GameManager::Instance().matchId;
}

// Null outside the game scene. The methods below test for that, so they can be called at any stage
// of a run.
matchflow::GameGUIController* NetworkPhone::match() {
    if (device_->activeScene() != scenes::GameSceneBuilder::kName) return nullptr;
    return device_->findComponent<matchflow::GameGUIController>(true);
}

// Can be called after every frame: it does nothing until the match is up, and nothing more once a
// player has been added for this match.
void NetworkPhone::autoplay() {
    if (autoplaying_ || !match()) return;
    auto* root = device_->findActive(scenes::GameSceneBuilder::kName);
    if (!root) return;
    // Nobody looks at a simulated board: trails would only cost time.
    if (auto* board = device_->findComponent<match::LudoGameController>(true))
        board->BlueTrail = board->RedTrail = board->GreenTrail = board->YellowTrail = nullptr;
    // Phone 2 in its match 3 mixes in 1000 + 2 * 997 + 3 = 2997. The factor keeps phones 997
    // apart, so their numbers do not meet before a phone has played that many matches.
    root->addChild("AutoPlayer")
        .addComponent<matchflow::AutoPlayer>(
            mixSeed(seed_, 1000u + static_cast<std::uint64_t>(index_ * 997 + matches_)));
    autoplaying_ = true;
}

bool NetworkPhone::finished() {
    auto* gui = match();
    return gui && gui->FinishWindowActive;
}

// Nothing can mean a draw, but also no match scene, nobody placed yet or no seat found, so
// finished should hold before this is read as a draw.
std::optional<std::string> NetworkPhone::winner() {
    auto* gui = match();
    if (!gui) return std::nullopt;
    const auto& end = gui->matchEnd();
    const auto placed = end.placedSeats();
    if (end.drawn() || placed.empty()) return std::nullopt;
    const auto* seat = gui->seatAt(placed.front());
    return seat ? std::optional<std::string>(seat->id) : std::nullopt;
}

// Does nothing when no match is on screen, so leaving twice does no harm once the scene has
// changed.
void NetworkPhone::leaveMatch() {
    if (auto* gui = match()) {
        platform::Device::Scope scope(*device_);
        gui->LeaveGame(true);
    }
}

}  // namespace apps
