# Sanitizer and fuzzing flavours of the build.
#
# ZK_SANITIZE=address,undefined instruments the module's own targets (everything built from
# source/, resource/, tests/ and bench/) and leaves the SDK, VSTGUI and the system libraries as
# they are: ASan and UBSan check the code they compile, and uninstrumented neighbours run
# unchanged beside it. ZK_SANITIZE=thread instruments every target, the SDK's included: a race
# is only seen when both of its accesses are instrumented.
#
# Every report ends the process with a failure (-fno-sanitize-recover=all, halt_on_error), so a
# test that provokes one fails. tests/sanitizers/defaults.cpp.in, configured into the build
# folder and linked into each sanitized executable, gives the runtimes their options and the
# LeakSanitizer suppressions (tests/sanitizers/lsan.supp), so a test run by hand behaves as
# under ctest. The variables ASAN_OPTIONS, LSAN_OPTIONS and so on still override them.
#
# ZK_FUZZ=ON (clang only) builds the libFuzzer targets of tests/fuzz with coverage
# instrumentation on the module's code; without it those targets are built as corpus replayers.

set(ZK_SANITIZE "" CACHE STRING
    "Sanitizers for the module's own code and tests: empty, address,undefined, or thread")
option(ZK_FUZZ "Build the libFuzzer targets in tests/fuzz (clang)" OFF)

if(ZK_FUZZ AND NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "ZK_FUZZ needs clang (e.g. CXX=clang++-14 CC=clang-14)")
endif()

set(zk_sanitize_flags "")
if(ZK_SANITIZE)
    string(REPLACE "," ";" zk_sanitizers "${ZK_SANITIZE}")
    if("thread" IN_LIST zk_sanitizers AND NOT zk_sanitizers STREQUAL "thread")
        message(FATAL_ERROR "ZK_SANITIZE=thread cannot be combined with other sanitizers")
    endif()
    set(zk_sanitize_flags "-fsanitize=${ZK_SANITIZE}" -fno-sanitize-recover=all)
    if("undefined" IN_LIST zk_sanitizers)
        # Outside the undefined group in GCC; a NaN or huge float turned into an integer is UB.
        list(APPEND zk_sanitize_flags -fsanitize=float-cast-overflow)
    endif()
    list(APPEND zk_sanitize_flags -fno-omit-frame-pointer -g)
    if(zk_sanitizers STREQUAL "thread")
        add_compile_options(${zk_sanitize_flags})
        add_link_options(${zk_sanitize_flags})
    endif()
endif()

# Flags for the module's own code when fuzzing: coverage feedback for libFuzzer.
set(zk_fuzz_flags "")
if(ZK_FUZZ)
    set(zk_fuzz_flags -fsanitize=fuzzer-no-link)
endif()

# The build-system targets defined in dir and the folders below it.
function(zk_collect_targets dir out)
    get_property(targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
    get_property(subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
    foreach(sub IN LISTS subdirs)
        zk_collect_targets("${sub}" sub_targets)
        list(APPEND targets ${sub_targets})
    endforeach()
    set(${out} ${targets} PARENT_SCOPE)
endfunction()

# Links the runtimes' default options into an executable and exports them, where a runtime
# loaded as a shared library (GCC's) can find them.
function(zk_add_sanitizer_defaults target defaults)
    target_sources(${target} PRIVATE "${defaults}")
    foreach(runtime asan lsan ubsan tsan)
        target_link_options(${target} PRIVATE
            "LINKER:--export-dynamic-symbol=__${runtime}_default_options")
    endforeach()
endfunction()

# Applies the flavour's flags to the targets of the given folders (as added with
# add_subdirectory, relative to the top level); call it once, after every folder has been added.
function(zk_instrument_own_targets)
    if(NOT ZK_SANITIZE AND NOT ZK_FUZZ)
        return()
    endif()
    set(own "")
    get_property(added DIRECTORY "${PROJECT_SOURCE_DIR}" PROPERTY SUBDIRECTORIES)
    foreach(dir IN LISTS ARGN)
        if("${PROJECT_SOURCE_DIR}/${dir}" IN_LIST added)
            zk_collect_targets("${PROJECT_SOURCE_DIR}/${dir}" dir_targets)
            list(APPEND own ${dir_targets})
        endif()
    endforeach()

    set(ZK_LSAN_SUPPRESSIONS "${PROJECT_SOURCE_DIR}/tests/sanitizers/lsan.supp")
    set(defaults "${PROJECT_BINARY_DIR}/zk_sanitizer_defaults.cpp")
    configure_file("${PROJECT_SOURCE_DIR}/tests/sanitizers/defaults.cpp.in" "${defaults}" @ONLY)
    foreach(target IN LISTS own)
        get_target_property(type ${target} TYPE)
        if(NOT type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
            continue()
        endif()
        get_target_property(is_fuzzer ${target} ZK_FUZZER)
        if(NOT zk_sanitizers STREQUAL "thread")
            target_compile_options(${target} PRIVATE ${zk_sanitize_flags})
        endif()
        if(NOT is_fuzzer)
            target_compile_options(${target} PRIVATE ${zk_fuzz_flags})
        endif()
        if(type MATCHES "^(SHARED_LIBRARY|MODULE_LIBRARY|EXECUTABLE)$" AND ZK_SANITIZE)
            if(NOT zk_sanitizers STREQUAL "thread")
                target_link_options(${target} PRIVATE ${zk_sanitize_flags})
            endif()
        endif()
        if(type STREQUAL "EXECUTABLE" AND ZK_SANITIZE)
            zk_add_sanitizer_defaults(${target} "${defaults}")
        endif()
    endforeach()

    # When fuzzing, the SDK's libraries that the fuzz inputs pass through (streams, strings,
    # parameters, the edit controller) are instrumented as well: the fuzzer follows their
    # branches, and the sanitizers check what our inputs make them do.
    if(ZK_FUZZ)
        foreach(sdk_library base pluginterfaces sdk_common sdk)
            if(TARGET ${sdk_library})
                target_compile_options(${sdk_library} PRIVATE ${zk_sanitize_flags} ${zk_fuzz_flags})
            endif()
        endforeach()
    endif()

    # The SDK's tools that load the instrumented bundle (the moduleinfotool after each build of
    # it, the validator in the tests) need the sanitizer runtime from the start of the process and
    # the same options, though their own code stays uninstrumented.
    if(ZK_SANITIZE AND NOT zk_sanitizers STREQUAL "thread")
        foreach(tool validator moduleinfotool)
            if(TARGET ${tool})
                target_link_options(${tool} PRIVATE ${zk_sanitize_flags})
                zk_add_sanitizer_defaults(${tool} "${defaults}")
            endif()
        endforeach()
    endif()
endfunction()
