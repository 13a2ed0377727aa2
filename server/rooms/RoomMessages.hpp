#pragma once
// The room service's names for the messages it shares with the transports.
#include "platform/realtime/RoomMessages.hpp"

namespace server {

using PeerId = int;
using platform::Delivery;
using platform::MasterChanged;
using platform::PlayerJoined;
using platform::PlayerLeft;
using platform::PropertyChanged;
using platform::PropertyMap;
using platform::RoomJoined;
using platform::RoomListing;
using platform::RoomOptions;
using platform::RoomOutcome;

}  // namespace server
