# Every target of ours builds with the same strict warnings; third-party headers come in as
# system includes so their warnings stay theirs.
add_library(tarnel_warnings INTERFACE)
target_compile_options(tarnel_warnings INTERFACE -Wall -Wextra -Wpedantic -Werror)
