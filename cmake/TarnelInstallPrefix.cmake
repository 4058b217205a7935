# `cmake --install` only under the prefix the build was configured for, and the installed paths
# that the programs and the generated files carry.
#
# The programs carry installed paths of their own: the helper's peer check accepts only the
# application at the path compiled into it, and the application tells an installed build from any
# other by that same path. Installed under another prefix (`cmake --install --prefix`), the helper
# would refuse the application it was installed with, and nothing would say why; so such an install
# stops before it writes anything, naming the prefix of the build and how to build for the one
# asked. DESTDIR is not part of the prefix: a staged install for the configured prefix goes on.
#
# The helper compares that path with the application's /proc/<pid>/exe, in which the kernel has
# resolved every symbolic link. So the paths carried are those of the folders the install reaches,
# links resolved, and a prefix reached through a link installs and works like any other; the same
# folder named through a link or without it is the same prefix. Where a folder leads elsewhere at
# install time than when the build was configured (a link made or changed since), the install
# stops as well.
#
#   include(TarnelInstallPrefix)
#   tarnel_install_only_under_configured_prefix()   # before any other install rule
#   tarnel_installed_folder(<folder> <var>)    # the folder as the installed programs see it
#   tarnel_systemd_exec_path(<path> <var>)     # a path as the command of a unit's ExecStart=
#   tarnel_desktop_exec_path(<path> <var>)     # a path as the program of a desktop entry's Exec=
include_guard(GLOBAL)
include(GNUInstallDirs)

# Run when configuring, and again by the install script, which cannot call what is defined here.
set(_TARNEL_FOLDER_AS_INSTALLED [==[
function(_tarnel_folder_as_installed folder out_var)
    cmake_path(ABSOLUTE_PATH folder NORMALIZE)
    string(REGEX REPLACE "(.)/+$" "\\1" folder "${folder}")
    # The part that does not exist yet is made by the install, as named.
    set(existing "${folder}")
    set(missing "")
    while(NOT IS_DIRECTORY "${existing}")
        cmake_path(GET existing FILENAME name)
        cmake_path(GET existing PARENT_PATH existing)
        string(PREPEND missing "/${name}")
    endwhile()
    file(REAL_PATH "${existing}" resolved)
    string(REGEX REPLACE "/$" "" resolved "${resolved}")
    set(resolved "${resolved}${missing}")
    if(resolved STREQUAL "")
        set(resolved "/")
    endif()
    set(${out_var} "${resolved}" PARENT_SCOPE)
endfunction()
]==])
cmake_language(EVAL CODE "${_TARNEL_FOLDER_AS_INSTALLED}")

function(tarnel_installed_folder folder out_var)
    _tarnel_folder_as_installed("${folder}" installed)
    set(${out_var} "${installed}" PARENT_SCOPE)
endfunction()

# The folders whose installed paths the programs and the units carry: the application's, and the
# one of the helper and the relay tool.
set(_TARNEL_CARRIED_FOLDERS "${CMAKE_INSTALL_FULL_BINDIR}" "${CMAKE_INSTALL_FULL_LIBEXECDIR}/tarnel")

# `text` as a quoted argument of a CMake script, whatever it holds.
function(_tarnel_cmake_argument text out_var)
    string(REPLACE "\\" "\\\\" text "${text}")
    string(REPLACE "\"" "\\\"" text "${text}")
    string(REPLACE "$" "\\$" text "${text}")
    set(${out_var} "\"${text}\"" PARENT_SCOPE)
endfunction()

function(tarnel_install_only_under_configured_prefix)
    _tarnel_cmake_argument("${CMAKE_INSTALL_PREFIX}" configured)
    _tarnel_cmake_argument("${CMAKE_BINARY_DIR}" build)
    set(values "set(_tarnel_configured ${configured})\nset(_tarnel_build ${build})\n")
    set(index 0)
    foreach(folder IN LISTS _TARNEL_CARRIED_FOLDERS)
        tarnel_installed_folder("${folder}" installed)
        _tarnel_cmake_argument("${folder}" folder)
        _tarnel_cmake_argument("${installed}" installed)
        string(APPEND values "set(_tarnel_folder_${index} ${folder})\n"
               "set(_tarnel_installed_${index} ${installed})\n")
        math(EXPR index "${index} + 1")
    endforeach()
    math(EXPR last "${index} - 1")
    string(APPEND values "set(_tarnel_last_folder ${last})\n")
    install(CODE "${_TARNEL_FOLDER_AS_INSTALLED}${values}" ALL_COMPONENTS)
    # Run as written at install time, where CMAKE_INSTALL_PREFIX is the prefix asked for. Kept out
    # of any function or included file, so CMake reports a refusal without a call stack.
    install(CODE [==[
# The install script drops a trailing slash, so the prefix "/" arrives empty; a relative prefix
# is taken from the working folder, as the install takes it.
set(_tarnel_asked "${CMAKE_INSTALL_PREFIX}")
if(_tarnel_asked STREQUAL "")
    set(_tarnel_asked "/")
endif()
foreach(_tarnel_prefix IN ITEMS _tarnel_configured _tarnel_asked)
    cmake_path(ABSOLUTE_PATH ${_tarnel_prefix} NORMALIZE)
    # "/usr/" and "/usr" are one prefix.
    string(REGEX REPLACE "(.)/+$" "\\1" ${_tarnel_prefix} "${${_tarnel_prefix}}")
endforeach()
# The lines name commands to run again: words a shell would split are quoted.
foreach(_tarnel_word IN ITEMS _tarnel_asked _tarnel_build)
    set(_tarnel_quoted "${${_tarnel_word}}")
    if(NOT _tarnel_quoted MATCHES "^[A-Za-z0-9_@%+=:,./-]+$")
        string(REPLACE "'" "'\\''" _tarnel_quoted "${_tarnel_quoted}")
        set(_tarnel_quoted "'${_tarnel_quoted}'")
    endif()
    set(${_tarnel_word}_for_shell "${_tarnel_quoted}")
endforeach()
_tarnel_folder_as_installed("${_tarnel_asked}" _tarnel_asked_installed)
_tarnel_folder_as_installed("${_tarnel_configured}" _tarnel_configured_installed)
if(NOT _tarnel_asked_installed STREQUAL _tarnel_configured_installed)
    # The leading space keeps CMake from folding the line.
    message(FATAL_ERROR " Tarnel was configured for the prefix ${_tarnel_configured} and installs "
        "only there, since its programs carry their installed paths; to install under "
        "${_tarnel_asked}, configure and build it for that prefix first: cmake "
        "-DCMAKE_INSTALL_PREFIX=${_tarnel_asked_for_shell} ${_tarnel_build_for_shell} && "
        "cmake --build ${_tarnel_build_for_shell}")
endif()
# Every rule after this one installs under the prefix as configured, however it was named here: a
# relative one would otherwise be joined to DESTDIR as written.
string(REGEX REPLACE "/$" "" CMAKE_INSTALL_PREFIX "${_tarnel_configured}")
# A staged install goes to another computer, or to this one later: only a real one can tell.
if("$ENV{DESTDIR}" STREQUAL "")
    foreach(_tarnel_index RANGE ${_tarnel_last_folder})
        _tarnel_folder_as_installed("${_tarnel_folder_${_tarnel_index}}" _tarnel_now)
        if(NOT _tarnel_now STREQUAL _tarnel_installed_${_tarnel_index})
            message(FATAL_ERROR " ${_tarnel_folder_${_tarnel_index}} leads to ${_tarnel_now} now, "
                "but to ${_tarnel_installed_${_tarnel_index}} when Tarnel was configured, and its "
                "programs carry that path; configure and build it again first: cmake "
                "${_tarnel_build_for_shell} && cmake --build ${_tarnel_build_for_shell}")
        endif()
    endforeach()
endif()
]==] ALL_COMPONENTS)
endfunction()

# systemd splits a command line at blanks and reads quotes and backslashes, then expands "%"
# specifiers and "$" variables: the path is quoted where it holds any of the first, and the signs
# of the others are doubled.
function(tarnel_systemd_exec_path path out_var)
    string(REPLACE "%" "%%" word "${path}")
    string(REPLACE "$" "$$" word "${word}")
    if(word MATCHES "[ \t\"'\\\\]")
        string(REPLACE "\\" "\\\\" word "${word}")
        string(REPLACE "\"" "\\\"" word "${word}")
        set(word "\"${word}\"")
    endif()
    set(${out_var} "${word}" PARENT_SCOPE)
endfunction()

# A desktop entry's Exec quotes an argument that holds one of its reserved characters, with a
# backslash before the four that stay special inside the quotes; then the key file escapes every
# backslash, and Exec doubles the sign of its field codes.
function(tarnel_desktop_exec_path path out_var)
    set(word "${path}")
    if(word MATCHES "[ \t\n\"'\\\\><~|&;$*?#()`]")
        string(REGEX REPLACE "([\"`$\\\\])" "\\\\\\1" word "${word}")
        set(word "\"${word}\"")
    endif()
    string(REPLACE "\\" "\\\\" word "${word}")
    string(REPLACE "%" "%%" word "${word}")
    set(${out_var} "${word}" PARENT_SCOPE)
endfunction()
