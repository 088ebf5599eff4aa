# ccache with paths made relative to the source tree, so a clone in another
# folder hits the same cache entries.
find_program(QUORELL_CCACHE ccache)
if(QUORELL_CCACHE)
    set(CMAKE_CXX_COMPILER_LAUNCHER
        ${CMAKE_COMMAND} -E env
        CCACHE_BASEDIR=${CMAKE_SOURCE_DIR}
        CCACHE_NOHASHDIR=true
        CCACHE_SLOPPINESS=time_macros,include_file_mtime,include_file_ctime
        ${QUORELL_CCACHE})
endif()
