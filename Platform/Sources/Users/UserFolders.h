// The current user's home and data folders as the desktop defines them, so that the application,
// the relay tool and the agents (which go through $HOME too) all find the same files.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace tarnel {

// The password database's home folder for the real user id; none when there is no entry.
std::optional<std::string> passwordDatabaseHome();

// `homeVariable` when it is an absolute path, else what `fallback` names when that is absolute;
// none when neither does. Never ends in '/' unless it is the root.
std::optional<std::string>
homeFolderFrom(const char* homeVariable,
               const std::function<std::optional<std::string>()>& fallback);

// The folder the environment variable `name` gives, when it is set to an absolute path (anything
// else is ignored, as the desktop's own folder variables are); never ends in '/' unless it is the
// root.
std::optional<std::string> folderFromVariable(const char* name);

// $HOME when set and absolute, else the password database's entry; none when neither gives a
// folder. For callers that must carry on without one (the relay tool never fails its hook).
std::optional<std::string> findHomeFolder();

// $XDG_DATA_HOME when set and absolute (relative values are invalid there and ignored), else
// the home folder + "/.local/share"; none when there is no home folder. Never ends in '/' unless
// it is the root.
std::optional<std::string> findDataHomeFolder();

// As findHomeFolder() and findDataHomeFolder(), but stop the process with a one-line diagnostic
// when there is no home folder: nothing sound can be named then.
std::string homeFolder();
std::string dataHomeFolder();

} // namespace tarnel
