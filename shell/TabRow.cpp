/*
 * Switches a row of tabs by redrawing every picture and showing only the chosen tab's page; an
 * index outside the row changes nothing.
 */
#include "shell/TabRow.hpp"

#include "platform/SceneObject.hpp"
#include "platform/Widgets.hpp"

namespace shell {

void TabRow::select(int index) {
    if (index < 0 || index >= static_cast<int>(tabs.size())) return;
    chosen_ = index;
    for (int i = 0; i < static_cast<int>(tabs.size()); ++i) {
        if (tabs[i]) tabs[i]->sprite = i == index ? selected : unselected;
        if (i < static_cast<int>(pages.size())) platform::show(pages[i], i == index);
    }
}

}  // namespace shell
