# quorell_layer(<name> [QT <components>] [LIBS <targets>])
#
# One library per source folder (shared or static, see BuildSpeed.cmake). Sources are the folder's .cpp and .h
# files (recursively); new files are picked up at the next build.
function(quorell_layer name)
    cmake_parse_arguments(ARG "" "" "QT;LIBS" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS
        ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    set(target quorell_${name})
    set(qt_targets)
    foreach(component ${ARG_QT})
        list(APPEND qt_targets Qt6::${component})
    endforeach()
    # Headers are listed too, so that AUTOMOC sees every Q_OBJECT.
    set(cpp_sources ${sources})
    list(FILTER cpp_sources INCLUDE REGEX "\\.cpp$")
    if(cpp_sources)
        add_library(${target} ${sources})
        target_link_libraries(${target} PUBLIC ${qt_targets} ${ARG_LIBS})
        target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
        if("Widgets" IN_LIST ARG_QT)
            quorell_build_defaults(${target} PRECOMPILE WIDGETS)
        else()
            quorell_build_defaults(${target})
        endif()
    else()
        # A layer that has no code yet still holds its place in the graph.
        add_library(${target} INTERFACE)
        target_link_libraries(${target} INTERFACE ${qt_targets} ${ARG_LIBS})
        target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR})
    endif()
    add_library(quorell::${name} ALIAS ${target})
endfunction()

# quorell_build_defaults(<target> [PRECOMPILE CORE|WIDGETS|TESTS])
#
# Unity batches when QUORELL_UNITY is on: a clean build compiles a few large
# files instead of many small ones, and a one-file edit still rebuilds only
# its batch. With QUORELL_PCH the target precompiles the header set named
# (QUORELL_PCH_<set> in BuildSpeed.cmake, CORE unless told): the set must
# only hold headers that the target's libraries provide.
function(quorell_build_defaults target)
    cmake_parse_arguments(ARG "" "PRECOMPILE" "" ${ARGN})
    if(QUORELL_UNITY)
        set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${QUORELL_UNITY_BATCH})
    endif()
    if(QUORELL_PCH)
        if(NOT ARG_PRECOMPILE)
            set(ARG_PRECOMPILE CORE)
        endif()
        target_precompile_headers(${target} PRIVATE ${QUORELL_PCH_${ARG_PRECOMPILE}})
    endif()
endfunction()
