# Compiler and linker settings for the whole tree.

set(QZ_SANITIZE "" CACHE STRING "The value of -fsanitize=, if any")

set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)

find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)

# Results must not depend on whether the compiler chose to fuse a multiplication and an addition.
add_compile_options(-Wall -Wextra -Werror -Wno-unused-parameter -Wno-missing-field-initializers
                    -ffp-contract=off -fno-semantic-interposition)
include_directories(${PROJECT_SOURCE_DIR})

if(QZ_SANITIZE)
    add_compile_options(-fsanitize=${QZ_SANITIZE} -fno-sanitize-recover=all -fno-omit-frame-pointer)
    add_link_options(-fsanitize=${QZ_SANITIZE})
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        # Instrumentation makes g++ report these inside the standard library.
        add_compile_options(-Wno-maybe-uninitialized)
    endif()
endif()

# Relative paths let every checkout share one cache.
find_program(CCACHE ccache)
if(CCACHE)
    set(CMAKE_CXX_COMPILER_LAUNCHER env CCACHE_BASEDIR=${PROJECT_SOURCE_DIR} CCACHE_NOHASHDIR=1 ${CCACHE})
endif()

# A fast linker, when there is one. Not mold 1.10: it can place a small thread-local section before the
# first page of the read-only-after-relocation range, which the loader then cannot protect, so a program
# linked by it may fail to start after an unrelated change.
find_program(LLD ld.lld)
if(LLD)
    add_link_options(-fuse-ld=lld)
endif()
add_link_options(-Wl,--as-needed)
