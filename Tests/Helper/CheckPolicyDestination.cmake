# Reads the helper's generated install script: the polkit action must be installed into
# /usr/share/polkit-1/actions itself, never under the install prefix (/usr/local by default).
file(READ "${INSTALL_SCRIPT}" script)
string(REGEX MATCH "file\\(INSTALL DESTINATION \"([^\"]*)\" TYPE FILE FILES \"[^\"]*\\.policy\"" found
       "${script}")
if(NOT found)
    message(FATAL_ERROR "no polkit action in ${INSTALL_SCRIPT}")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL "/usr/share/polkit-1/actions")
    message(FATAL_ERROR "the polkit action goes to ${CMAKE_MATCH_1}, which polkit never reads")
endif()
