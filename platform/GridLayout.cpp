/*
 * Places children by index from the top-left corner; each update compares the child count with
 * that of the last layout and lays out again when they differ.
 */
#include "platform/GridLayout.hpp"

#include <algorithm>

#include "platform/SceneObject.hpp"
#include "platform/ScrollView.hpp"

namespace platform {

void GridLayout::onUpdate() {
    if (object().children().size() != arranged_) arrange();
}

void GridLayout::arrange() {
    const auto& t = object().transform();
    // At least one, since `perRow` divides below.
    const int perRow = std::max(1, columns);
    // Local coordinates: y up, the object's top-left edge from its size and pivot.
    const float left = -t.pivot.x * t.size.x, top = (1 - t.pivot.y) * t.size.y;
    int index = 0;
    for (const auto& child : object().children()) {
        const int row = index / perRow, column = index % perRow;
        // The cell's centre: in a grid 320 wide with pivot 0.5, cell 100, spacing 10 and three
        // columns, index 4 is row 1, column 1, at x = -160 + 50 + 110 = 0.
        child->setLocalPosition({left + cell.x / 2 + static_cast<float>(column) * (cell.x + spacing.x),
                                 top - cell.y / 2 - static_cast<float>(row) * (cell.y + spacing.y)});
        ++index;
    }
    arranged_ = object().children().size();
    if (SceneObject* parent = object().parent())
        if (auto* view = parent->get<ScrollView>(); view && view->content == &object()) view->fitContent();
}

}  // namespace platform
