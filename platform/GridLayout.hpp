#pragma once
// Lays its object's children out in rows of `columns` cells, from the object's top-left
// corner, whenever the number of children changes (and when it is asked to). A grid that
// is the content of a ScrollView has the view measure it again after each layout.
#include <cstddef>

#include "platform/Component.hpp"
#include "platform/Geometry.hpp"

namespace platform {

class GridLayout : public Component {
public:
    Vec2 cell{100, 100};
    Vec2 spacing{0, 0};
    int columns = 1;

    void arrange();

protected:
    void onEnable() override { arrange(); }
    void onUpdate() override;
    bool wantsUpdate() const override { return true; }

private:
    std::size_t arranged_ = static_cast<std::size_t>(-1);
};

}  // namespace platform
