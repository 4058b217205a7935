# `cmake --install` only under the prefix the build was configured for.
#
# The programs carry installed paths of their own: the helper's peer check accepts only the
# application at the path compiled into it, and the application tells an installed build from any
# other by that same path. Installed under another prefix (`cmake --install --prefix`), the helper
# would refuse the application it was installed with, and nothing would say why; so such an install
# stops before it writes anything, naming the prefix of the build and how to build for the one
# asked. DESTDIR is not part of the prefix: a staged install for the configured prefix goes on.
#
#   include(TarnelInstallPrefix)
#   tarnel_install_only_under_configured_prefix()   # before any other install rule
include_guard(GLOBAL)

function(tarnel_install_only_under_configured_prefix)
    install(CODE "set(_tarnel_configured [==[${CMAKE_INSTALL_PREFIX}]==])
set(_tarnel_build [==[${CMAKE_BINARY_DIR}]==])" ALL_COMPONENTS)
    # Run as written at install time, where CMAKE_INSTALL_PREFIX is the prefix asked for. Kept out
    # of any function or included file, so CMake reports the refusal without a call stack.
    install(CODE [==[
set(_tarnel_asked "${CMAKE_INSTALL_PREFIX}")
foreach(_tarnel_prefix IN ITEMS _tarnel_configured _tarnel_asked)
    cmake_path(SET ${_tarnel_prefix} NORMALIZE "${${_tarnel_prefix}}")
    # "/usr/" and "/usr" are one prefix.
    string(REGEX REPLACE "(.)/+$" "\\1" ${_tarnel_prefix} "${${_tarnel_prefix}}")
endforeach()
if(NOT _tarnel_asked STREQUAL _tarnel_configured)
    # The leading space keeps CMake from folding the line.
    message(FATAL_ERROR " Tarnel was configured for the prefix ${_tarnel_configured} and installs "
        "only there, since its programs carry their installed paths; to install under "
        "${_tarnel_asked}, configure and build it for that prefix first: cmake "
        "-DCMAKE_INSTALL_PREFIX=${_tarnel_asked} ${_tarnel_build} && cmake --build ${_tarnel_build}")
endif()
]==] ALL_COMPONENTS)
endfunction()
