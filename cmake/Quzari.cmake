# The few kinds of target that the tree is made of.

# The programs' folder, which is also their resource folder.
set(QZ_BIN_DIR ${PROJECT_BINARY_DIR}/bin)
# The same folder once installed. The programs find their resources beside their own file, so only links
# to them go into bin/.
set(QZ_INSTALL_DIR lib/quzari)
set(QZ_TEST_DIR ${PROJECT_BINARY_DIR}/test_bin)
set(QZ_BENCH_DIR ${PROJECT_BINARY_DIR}/bench_bin)
set(QZ_SANDBOX ${PROJECT_SOURCE_DIR}/tests/support/sandbox)
set(QZ_TEST_TIMEOUT 300)

add_custom_target(programs)     # what `./dev build` makes
add_custom_target(thread_tests) # what `./dev test tsan` runs
add_custom_target(fuzzers)
add_custom_target(benchmarks)

function(qz_add_folders)
    foreach(folder ${ARGN})
        file(GLOB list CONFIGURE_DEPENDS ${folder}/CMakeLists.txt)
        if(list)
            add_subdirectory(${folder})
        endif()
    endforeach()
endfunction()

set(QZ_RESOURCES QZClassLibrary Help examples)

# Makes the class library and the help pages visible in a folder of executables.
function(qz_link_resources folder)
    file(MAKE_DIRECTORY ${folder})
    foreach(resource ${QZ_RESOURCES})
        file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${resource} ${folder}/${resource} SYMBOLIC)
    endforeach()
endfunction()

# The installed programs find the same resources beside them.
function(qz_install_resources)
    foreach(resource ${QZ_RESOURCES})
        install(DIRECTORY ${PROJECT_SOURCE_DIR}/${resource} DESTINATION ${QZ_INSTALL_DIR})
    endforeach()
endfunction()

# qz_add_library(name [LIBS target...] [PACKAGES pkg-config-name...] [EXCLUDE regex])
# A static library of every source below the current folder, except main.cpp.
function(qz_add_library name)
    cmake_parse_arguments(ARG "" "EXCLUDE" "LIBS;PACKAGES" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} *.cpp *.h)
    list(FILTER sources EXCLUDE REGEX "(^|/)main\\.cpp$")
    if(ARG_EXCLUDE)
        list(FILTER sources EXCLUDE REGEX "${ARG_EXCLUDE}")
    endif()
    add_library(${name} STATIC ${sources})
    set_target_properties(${name} PROPERTIES LINKER_LANGUAGE CXX)
    target_link_libraries(${name} PUBLIC ${ARG_LIBS} Threads::Threads)
    if(ARG_PACKAGES)
        pkg_check_modules(${name}_packages REQUIRED IMPORTED_TARGET GLOBAL ${ARG_PACKAGES})
        target_link_libraries(${name} PRIVATE PkgConfig::${name}_packages)
    endif()
endfunction()

function(qz_add_executable name folder)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;NEEDS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${ARG_SOURCES})
    add_executable(${name} ${sources})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS})
    set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${folder})
    if(ARG_NEEDS)
        add_dependencies(${name} ${ARG_NEEDS})
    endif()
endfunction()

# qz_add_program(name SOURCES glob... LIBS target... [NEEDS target...])
# NEEDS, here and below, names what is run or loaded rather than linked.
function(qz_add_program name)
    qz_add_executable(${name} ${QZ_BIN_DIR} ${ARGN})
    add_dependencies(programs ${name})
    install(TARGETS ${name} DESTINATION ${QZ_INSTALL_DIR})
    install(CODE "file(MAKE_DIRECTORY \$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin)
                  file(CREATE_LINK ../${QZ_INSTALL_DIR}/${name} \$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/bin/${name} SYMBOLIC)")
endfunction()

# qz_add_test(name [THREADS] [SERVICES service...] SOURCES glob... [LIBS target...] [NEEDS target...])
# A GoogleTest program. Each case runs in its own sandbox, with the services named (see
# tests/support/sandbox). THREADS also runs it under ThreadSanitizer.
function(qz_add_test name)
    cmake_parse_arguments(ARG "THREADS" "" "SERVICES;SOURCES;LIBS;NEEDS" ${ARGN})
    qz_add_executable(${name} ${QZ_TEST_DIR} SOURCES ${ARG_SOURCES} NEEDS ${ARG_NEEDS}
                      LIBS ${ARG_LIBS} qz_test_support GTest::gmock GTest::gtest_main)
    # Optimising test bodies takes far longer than running them.
    target_compile_options(${name} PRIVATE -O0)
    set(launcher ${QZ_SANDBOX} ${ARG_SERVICES} --)
    set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR "${launcher}")
    if(ARG_THREADS)
        add_dependencies(thread_tests ${name})
    elseif(QZ_SANITIZE STREQUAL "thread")
        return()
    endif()
    gtest_discover_tests(${name} TEST_PREFIX ${name}. DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES
                         PROPERTIES TIMEOUT ${QZ_TEST_TIMEOUT})
endfunction()

# qz_add_command_test(name [THREADS] [SERVICES service...] [NEEDS target...] COMMAND word...)
# A test that is one command, run in a sandbox.
function(qz_add_command_test name)
    cmake_parse_arguments(ARG "THREADS" "" "SERVICES;NEEDS;COMMAND" ${ARGN})
    if(ARG_THREADS AND ARG_NEEDS)
        add_dependencies(thread_tests ${ARG_NEEDS})
    elseif(NOT ARG_THREADS AND QZ_SANITIZE STREQUAL "thread")
        return()
    endif()
    add_test(NAME ${name} COMMAND ${QZ_SANDBOX} ${ARG_SERVICES} -- ${ARG_COMMAND})
    set_tests_properties(${name} PROPERTIES TIMEOUT ${QZ_TEST_TIMEOUT})
endfunction()

# qz_add_fuzzer(name SOURCES glob... LIBS target... [NEEDS target...])
# A libFuzzer target, whose seeds and past findings are the files of tests/corpus/<name>/.
# Outside the fuzz preset it is a test that replays those files.
function(qz_add_fuzzer name)
    qz_add_executable(fuzz_${name} ${QZ_TEST_DIR} ${ARGN})
    if(QZ_SANITIZE MATCHES "fuzzer")
        target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
        add_dependencies(fuzzers fuzz_${name})
    else()
        target_link_libraries(fuzz_${name} PRIVATE qz_fuzz_replay)
        qz_add_command_test(corpus.${name}
                            COMMAND $<TARGET_FILE:fuzz_${name}> ${PROJECT_SOURCE_DIR}/tests/corpus/${name})
    endif()
endfunction()

# qz_add_benchmark(name SOURCES glob... [LIBS target...] [NEEDS target...])
# A program that prints its figures beside their goals; `./dev bench [name]` runs it in a sandbox.
function(qz_add_benchmark name)
    if(QZ_SANITIZE)
        return()
    endif()
    qz_add_executable(bench_${name} ${QZ_BENCH_DIR} ${ARGN})
    target_link_libraries(bench_${name} PRIVATE qz_test_support)
    add_dependencies(benchmarks bench_${name})
endfunction()

# Executables outside bin/ find the same resources beside them.
function(qz_mirror_resources folder)
    qz_link_resources(${folder})
    file(MAKE_DIRECTORY ${QZ_BIN_DIR}/plugins)
    foreach(built plugins quzari_synth)
        file(CREATE_LINK ${QZ_BIN_DIR}/${built} ${folder}/${built} SYMBOLIC)
    endforeach()
endfunction()
