# What keeps a clean build fast: lld links, Debug keeps line tables only
# (-g1: backtraces and breakpoints by line, no locals), and unity batches.
option(QUORELL_UNITY "Unity builds in batches" ON)
set(QUORELL_UNITY_BATCH 8 CACHE STRING "Source files per unity batch")
option(QUORELL_FULL_DEBUG_INFO "Full debug information (-g) in Debug builds" OFF)

find_program(QUORELL_LLD ld.lld)
if(QUORELL_LLD)
    add_link_options(-fuse-ld=lld)
endif()
if(NOT QUORELL_FULL_DEBUG_INFO)
    string(REPLACE "-g" "-g1" CMAKE_CXX_FLAGS_DEBUG "${CMAKE_CXX_FLAGS_DEBUG}")
endif()
if(QUORELL_UNITY)
    # A lambda from one unity member instantiating a template of another is not a fault.
    add_compile_options(-Wno-subobject-linkage)
endif()
