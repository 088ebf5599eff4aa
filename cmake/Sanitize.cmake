# QUORELL_SANITIZE=ON builds everything with AddressSanitizer (LeakSanitizer
# included) and UndefinedBehaviorSanitizer. Undefined behaviour aborts instead
# of printing and carrying on, so a test that hits it fails.
# QUORELL_FUZZ=ON (clang only, see fuzz/run.sh) adds libFuzzer's coverage
# instrumentation to the same and builds the targets in fuzz/.
option(QUORELL_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(QUORELL_FUZZ "Build the libFuzzer targets (clang)" OFF)
if(QUORELL_SANITIZE OR QUORELL_FUZZ)
    set(QUORELL_SANITIZER_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
    add_compile_options(${QUORELL_SANITIZER_FLAGS})
    add_link_options(${QUORELL_SANITIZER_FLAGS})
    if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        # clang 14 cannot assemble coroutines that carry the "function" check's
        # prologue data ("Cannot represent a difference across sections").
        add_compile_options(-fno-sanitize=function)
    endif()
endif()
if(QUORELL_FUZZ)
    add_compile_options(-fsanitize=fuzzer-no-link)
endif()
