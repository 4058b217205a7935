# Every target of ours builds with the same strict warnings; third-party headers come in as
# system includes so their warnings stay theirs.
add_library(tarnel_warnings INTERFACE)
target_compile_options(tarnel_warnings INTERFACE -Wall -Wextra -Wpedantic -Werror)

# GCC 12 reports out-of-bounds copies inside libstdc++'s own std::string at -O2 (GCC bugs 105329,
# 105651 and relatives), for correct code; keep them visible without failing the build.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(tarnel_warnings INTERFACE -Wno-error=array-bounds -Wno-error=restrict
                           -Wno-error=stringop-overflow -Wno-error=stringop-overread)
endif()
