# The distribution's hardening, as Debian builds its own packages: the flags that
# dpkg-buildflags gives with every hardening feature on (fortified libc calls, stack
# protector, format checks, read-only relocations bound at start, PIE), and no other of its
# flags: optimisation and debug information stay the build type's. The sanitizer and fuzz
# builds go without, as their instrumentation does not mix with these checks.
include(CMakeDependentOption)
cmake_dependent_option(LUNZHOU_HARDENING
    "Build with the distribution's hardening flags (dpkg-buildflags, hardening=+all)" ON
    "NOT LUNZHOU_SANITIZE;NOT LUNZHOU_FUZZ;NOT WIN32" OFF)
if(NOT LUNZHOU_HARDENING)
    return()
endif()

find_program(LUNZHOU_DPKG_BUILDFLAGS dpkg-buildflags)
if(NOT LUNZHOU_DPKG_BUILDFLAGS)
    message(FATAL_ERROR "dpkg-buildflags gives the hardening flags: install dpkg-dev "
                        "(scripts/deps build), or configure with -DLUNZHOU_HARDENING=OFF")
endif()

# The hardening flags among dpkg-buildflags' value of `variable`.
function(lz_hardening_flags variable out)
    execute_process(
        COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                ${LUNZHOU_DPKG_BUILDFLAGS} --get ${variable}
        OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    separate_arguments(flags UNIX_COMMAND "${flags}")
    list(FILTER flags INCLUDE REGEX
         "^(-[DU]_FORTIFY_SOURCE(=.*)?|-fstack-protector.*|-fstack-clash-protection|-fcf-protection.*|-mbranch-protection=.*|-Wformat.*|-Werror=format-security|-Wl,-z,(relro|now))$")
    set(${out} ${flags} PARENT_SCOPE)
endfunction()

lz_hardening_flags(CPPFLAGS preprocessor_flags)
lz_hardening_flags(CXXFLAGS compiler_flags)
lz_hardening_flags(LDFLAGS linker_flags)

# dpkg before 1.22 (Debian 12's is 1.21) has no stack-clash and branch-protection features
# yet; take the flags that it gives from 1.22 on, where the compiler has them.
include(CheckCXXCompilerFlag)
if(NOT compiler_flags MATCHES "-fstack-clash-protection")
    check_cxx_compiler_flag(-fstack-clash-protection LUNZHOU_HAS_STACK_CLASH_PROTECTION)
    if(LUNZHOU_HAS_STACK_CLASH_PROTECTION)
        list(APPEND compiler_flags -fstack-clash-protection)
    endif()
endif()
if(NOT compiler_flags MATCHES "-fcf-protection|-mbranch-protection")
    check_cxx_compiler_flag(-fcf-protection LUNZHOU_HAS_CF_PROTECTION)  # x86
    if(LUNZHOU_HAS_CF_PROTECTION)
        list(APPEND compiler_flags -fcf-protection)
    else()
        check_cxx_compiler_flag(-mbranch-protection=standard LUNZHOU_HAS_BRANCH_PROTECTION)  # arm64
        if(LUNZHOU_HAS_BRANCH_PROTECTION)
            list(APPEND compiler_flags -mbranch-protection=standard)
        endif()
    endif()
endif()

# _FORTIFY_SOURCE needs an optimised build (glibc warns otherwise, and warnings are errors).
foreach(flag IN LISTS preprocessor_flags)
    add_compile_options("$<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:${flag}>")
endforeach()
add_compile_options(${compiler_flags})
add_link_options(${linker_flags})

include(CheckPIESupported)
check_pie_supported()
set(CMAKE_POSITION_INDEPENDENT_CODE ON)

list(JOIN preprocessor_flags " " shown_preprocessor_flags)
list(JOIN compiler_flags " " shown_compiler_flags)
list(JOIN linker_flags " " shown_linker_flags)
message(STATUS "Hardening: ${shown_preprocessor_flags} ${shown_compiler_flags} "
               "${shown_linker_flags} PIE")
