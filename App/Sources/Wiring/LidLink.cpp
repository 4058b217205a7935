/*
 * Seeds the coordinator with the lid's current state, then forwards each change the monitor
 * reports; the DRM displays are read below sysfsRoot/class/drm.
 */
#include "Wiring/LidLink.h"

namespace tarnel {

LidLink::LidLink(const QDBusConnection& systemBus, const std::filesystem::path& sysfsRoot,
                 SessionCoordinator& coordinator)
    : monitor_(systemBus, DrmDisplays(sysfsRoot / "class" / "drm")) {
    coordinator.updateLid(monitor_.isClosedWithoutExternalDisplay());
    monitor_.setOnChange([&coordinator](bool closedWithoutExternalDisplay) {
        coordinator.updateLid(closedWithoutExternalDisplay);
    });
}

} // namespace tarnel
