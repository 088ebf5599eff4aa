# What keeps a clean build fast and small: lld links, Debug keeps line tables
# only (-g1: backtraces and breakpoints by line, no locals), unity batches,
# shared layers outside Release and job pools sized from memory.
option(QUORELL_UNITY "Unity builds in batches" ON)
set(QUORELL_UNITY_BATCH 8 CACHE STRING "Source files per unity batch")
# Precompiled headers: every unity batch otherwise parses Qt, QCoro, gtest and
# gmock again, some 5 CPU seconds each. clang 14 with them builds the
# sanitizer tree in well under half of GCC 12's CPU time without them
# (docs/measured.md), so the test command uses clang; GCC, which builds the
# app, keeps them off until measured.
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    option(QUORELL_PCH "Precompiled headers for the heaviest headers" ON)
else()
    option(QUORELL_PCH "Precompiled headers for the heaviest headers" OFF)
endif()
option(QUORELL_FULL_DEBUG_INFO "Full debug information (-g) in Debug builds" OFF)

find_program(QUORELL_LLD ld.lld)
if(QUORELL_LLD)
    add_link_options(-fuse-ld=lld)
endif()
if(NOT QUORELL_FULL_DEBUG_INFO)
    string(REPLACE "-g" "-g1" CMAKE_CXX_FLAGS_DEBUG "${CMAKE_CXX_FLAGS_DEBUG}")
endif()
if(QUORELL_UNITY AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # A lambda from one unity member instantiating a template of another is not a fault.
    add_compile_options(-Wno-subobject-linkage)
endif()

# The header sets each target precompiles (see quorell_build_defaults).
# Only system headers: a project header in them would rebuild whole targets.
set(QUORELL_PCH_CORE
    <algorithm> <chrono> <functional> <memory> <optional> <variant>
    <QtCore/QObject> <QtCore/QString> <QtCore/QStringList> <QtCore/QList> <QtCore/QHash>
    <QtCore/QDateTime> <QtCore/QPointer> <QtCore/QUrl>
    <QtCore/QJsonArray> <QtCore/QJsonDocument> <QtCore/QJsonObject>
    <QCoro/QCoroTask>)
set(QUORELL_PCH_WIDGETS ${QUORELL_PCH_CORE}
    <QtGui/QPainter> <QtWidgets/QAbstractButton> <QtWidgets/QApplication>
    <QtWidgets/QHBoxLayout> <QtWidgets/QLabel> <QtWidgets/QVBoxLayout> <QtWidgets/QWidget>)
set(QUORELL_PCH_TESTS ${QUORELL_PCH_WIDGETS}
    <gmock/gmock.h> <gtest/gtest.h> <QtTest/QSignalSpy> <QtTest/QTest>)

# Outside Release the layers are shared libraries: a test binary then holds
# its own tests only, not a copy of the whole app (about 1 GB each under the
# sanitizers, nine of them), and links in seconds. Release stays static.
if(CMAKE_BUILD_TYPE STREQUAL "Release")
    option(BUILD_SHARED_LIBS "Build the layers as shared libraries" OFF)
else()
    option(BUILD_SHARED_LIBS "Build the layers as shared libraries" ON)
endif()

# Ninja would start cores + 2 jobs whatever the memory. A unity batch under
# the sanitizers peaks near 1.2 GB and a link of the app near 3 GB, so the
# pools keep the build within the memory free when it is configured: on a
# machine already busy with other builds it takes what is left, not all.
cmake_host_system_information(RESULT quorell_memory_mib QUERY AVAILABLE_PHYSICAL_MEMORY)
cmake_host_system_information(RESULT quorell_cores QUERY NUMBER_OF_LOGICAL_CORES)
function(quorell_pool_size out per_job_mib)
    math(EXPR size "${quorell_memory_mib} / ${per_job_mib}")
    if(size GREATER quorell_cores)
        set(size ${quorell_cores})
    endif()
    if(size LESS 1)
        set(size 1)
    endif()
    set(${out} ${size} PARENT_SCOPE)
endfunction()
quorell_pool_size(quorell_compile_jobs 1536)
quorell_pool_size(quorell_link_jobs 3072)
set_property(GLOBAL PROPERTY JOB_POOLS quorell_compile=${quorell_compile_jobs} quorell_link=${quorell_link_jobs})
set(CMAKE_JOB_POOL_COMPILE quorell_compile)
set(CMAKE_JOB_POOL_LINK quorell_link)
