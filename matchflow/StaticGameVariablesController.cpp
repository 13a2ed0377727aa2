/*
 * Finds the catalogue by its component type on the current device, not by `kObjectName`.
 */
#include "matchflow/StaticGameVariablesController.hpp"

#include "platform/Device.hpp"

namespace matchflow {

StaticGameVariablesController* StaticGameVariablesController::find() {
    return platform::Device::current().findComponent<StaticGameVariablesController>(true);
}

}  // namespace matchflow
