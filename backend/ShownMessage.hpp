#pragma once
// The words a player is shown for a server's message. The server's texts stay exactly as it
// sends them (the phone's success tests and refusal checks read some of them); those that read
// wrong to a player are shown in the game's own words, every other one as it came.
#include <string_view>

namespace backend {

class ShownMessage {
public:
    static std::string_view of(std::string_view serverMessage);
};

}  // namespace backend
