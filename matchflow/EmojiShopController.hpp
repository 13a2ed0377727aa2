#pragma once
// One emoji pack in the shop: a preview of its images, beside what every pack item shows. Shop
// item i sells emoji pack i + 1 (pack 0 is free).
#include <functional>

#include "matchflow/PackShopItem.hpp"

namespace matchflow {

class EmojiShopController : public PackShopItem {
public:
    EmojiShopController() : PackShopItem(Kind::Emoji) {}

    std::function<void(platform::SceneObject&)> emojiTemplate;  // one preview: an object with an Image
    platform::SceneObject* parent = nullptr;                    // where the previews go

private:
    void showPreview(int item) override;
};

}  // namespace matchflow
