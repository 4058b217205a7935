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

// Asks a running instance to open its panel; true when one answered.
bool askRunningInstance(const std::filesystem::path& socketPath);

// Listens for later starts; each request runs `openPanel`.
std::unique_ptr<QLocalServer> listenForLaterStarts(const std::filesystem::path& socketPath,
                                                   std::function<void()> openPanel, Logger& logger);

} // namespace tarnel
