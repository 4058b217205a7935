// One instance per user: a second start asks the running one to open its panel and quits.
#pragma once

#include "Logging/Logger.h"

#include <QLocalServer>
#include <filesystem>
#include <functional>
#include <memory>

namespace tarnel {

// The path of the socket a second start uses to reach the running instance.
std::filesystem::path singleInstanceSocketPath(const std::filesystem::path& runtimeDirectory,
                                               std::string_view appBundleID);

// Asks a running instance to open its panel, telling it whether this start came from the desktop's
// launcher; true when one answered.
bool askRunningInstance(const std::filesystem::path& socketPath, bool fromLauncher);

// Listens for later starts; each request runs `started` with whether it came from the launcher.
std::unique_ptr<QLocalServer> listenForLaterStarts(const std::filesystem::path& socketPath,
                                                   std::function<void(bool fromLauncher)> started,
                                                   Logger& logger);

} // namespace tarnel
