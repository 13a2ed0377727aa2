#pragma once
// One chat pack in the shop: its name and a preview of its six texts, beside what every pack
// item shows.
#include <vector>

#include "matchflow/PackShopItem.hpp"

namespace matchflow {

class ChatShopController : public PackShopItem {
public:
    ChatShopController() : PackShopItem(Kind::Chat) {}

    platform::SceneObject* chatName = nullptr;
    std::vector<platform::SceneObject*> bubbles;  // previews; each first child has a Text

private:
    void showPreview(int pack) override;
};

}  // namespace matchflow
