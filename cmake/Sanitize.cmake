# QUORELL_SANITIZE=ON builds everything with AddressSanitizer (LeakSanitizer
# included) and UndefinedBehaviorSanitizer. Undefined behaviour aborts instead
# of printing and carrying on, so a test that hits it fails.
option(QUORELL_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
if(QUORELL_SANITIZE)
    set(QUORELL_SANITIZER_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
    add_compile_options(${QUORELL_SANITIZER_FLAGS})
    add_link_options(${QUORELL_SANITIZER_FLAGS})
endif()
