/*
 * Swaps a few known server messages for the game's own wording by a linear search of a fixed
 * table. The match is on the exact text, so a difference in case or punctuation leaves the message
 * as it came.
 */
#include "backend/ShownMessage.hpp"

#include <array>
#include <utility>

namespace backend {

namespace {

constexpr std::array<std::pair<std::string_view, std::string_view>, 6> kOwnWords{{
    {"wrong username and password", "Wrong user name or password."},
    {"Registration successfull", "Signed up."},
    {"Invalid or expired OTP", "That code is wrong or too old. Ask for a new one."},
    {"Password and Confirm Password Must be same", "The two new passwords differ."},
    {"Invalid Email id", "That is not an e-mail address."},
    {"The server is busy. Please try again in a moment", "The server is busy. Please try again in a moment."},
}};

}  // namespace

std::string_view ShownMessage::of(std::string_view serverMessage) {
    for (const auto& [server, shown] : kOwnWords)
        if (serverMessage == server) return shown;
    // This views the caller's characters, so it must not outlive them.
    return serverMessage;
}

}  // namespace backend
