# Compiles and links everything made after this point with the flags Debian builds its packages
# with, all hardening features on: fortified libc calls, stack protector, read-only relocations
# bound at start-up (RELRO, BINDNOW) and a position-independent executable. The flags are those
# dpkg-buildflags gives on this machine, so they follow Debian's own choices; a
# DEB_BUILD_MAINT_OPTIONS in the environment still has the last word (hardening=-bindnow, say).
if(VANTIRO_SANITIZE)
    message(FATAL_ERROR "VANTIRO_PACKAGE_HARDENING and VANTIRO_SANITIZE exclude each other: "
                        "the sanitizers replace the fortified calls, and nobody packs their build")
endif()
if(NOT VANTIRO_DPKG_BUILDFLAGS)
    message(FATAL_ERROR "VANTIRO_PACKAGE_HARDENING needs dpkg-buildflags (Debian package dpkg-dev)")
endif()

# The value of one of dpkg-buildflags' variables, as a list of arguments. Its file prefix map
# is taken from the working folder, which is why the source folder is it.
function(vantiro_dpkg_buildflags name out)
    execute_process(
        COMMAND ${CMAKE_COMMAND} -E env
                "DEB_BUILD_MAINT_OPTIONS=hardening=+all $ENV{DEB_BUILD_MAINT_OPTIONS}"
                ${VANTIRO_DPKG_BUILDFLAGS} --get ${name}
        WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
        OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE
        RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "dpkg-buildflags --get ${name} failed")
    endif()
    separate_arguments(flags UNIX_COMMAND "${flags}")
    set(${out} ${flags} PARENT_SCOPE)
endfunction()

vantiro_dpkg_buildflags(CPPFLAGS cppflags)
vantiro_dpkg_buildflags(CXXFLAGS cxxflags)
vantiro_dpkg_buildflags(LDFLAGS ldflags)
# After the build type's own flags on the command line, so -O2 wins over Release's -O3 as in any
# Debian package; the program has no C sources, so CFLAGS do not matter.
add_compile_options(${cppflags} ${cxxflags})
add_link_options(${ldflags})
message(STATUS "Hardening: ${cppflags} ${cxxflags} | ${ldflags}")
