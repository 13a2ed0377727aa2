#pragma once
// Fills one page of the match's shop, chat or emoji: an item for each pack of the kind on sale,
// each made from the item template and filled with its pack.
#include <functional>

#include "matchflow/PackShopItem.hpp"
#include "platform/Component.hpp"

namespace platform {
class Dialog;
class SceneObject;
}  // namespace platform

namespace matchflow {

class PackShopList : public platform::Component {
public:
    PackShopItem::Kind kind = PackShopItem::Kind::Chat;
    // Builds one item: an object with the kind's PackShopItem somewhere in it.
    std::function<void(platform::SceneObject&)> itemTemplate;
    platform::SceneObject* parent = nullptr;
    platform::Dialog* dialog = nullptr;  // handed to items that have no not-enough-coins dialog

protected:
    void onStart() override;
};

}  // namespace matchflow
