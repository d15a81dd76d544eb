# Third-party libraries, built by scripts/build-deps.sh from Debian's source
# packages into the build tree (or any prefix given as QUIBO_DEPS_PREFIX, for
# example when building natively on Windows).
set(QUIBO_DEPS_PREFIX ${CMAKE_BINARY_DIR}/deps/prefix CACHE PATH "Prefix holding minizip, libtomcrypt, libtommath, cJSON and PCRE2")

foreach(lib tommath tomcrypt minizip cjson pcre2)
    if(NOT EXISTS ${QUIBO_DEPS_PREFIX}/lib/lib${lib}.a)
        message(FATAL_ERROR "lib${lib}.a is missing from ${QUIBO_DEPS_PREFIX}: run scripts/build-deps.sh ${CMAKE_BINARY_DIR} first")
    endif()
endforeach()

# Static zlib only: the programs must not depend on a zlib DLL.
find_library(QUIBO_ZLIB_STATIC NAMES libz.a REQUIRED)
find_path(QUIBO_ZLIB_INCLUDE zlib.h REQUIRED)

function(quibo_import_dependency name)
    add_library(deps::${name} STATIC IMPORTED GLOBAL)
    set_target_properties(deps::${name} PROPERTIES
        IMPORTED_LOCATION ${QUIBO_DEPS_PREFIX}/lib/lib${name}.a
        INTERFACE_INCLUDE_DIRECTORIES ${QUIBO_DEPS_PREFIX}/include)
endfunction()

add_library(deps::zlib STATIC IMPORTED GLOBAL)
set_target_properties(deps::zlib PROPERTIES
    IMPORTED_LOCATION ${QUIBO_ZLIB_STATIC}
    INTERFACE_INCLUDE_DIRECTORIES ${QUIBO_ZLIB_INCLUDE})

quibo_import_dependency(tommath)
quibo_import_dependency(tomcrypt)
quibo_import_dependency(minizip)
quibo_import_dependency(cjson)
quibo_import_dependency(pcre2)
set_property(TARGET deps::tomcrypt APPEND PROPERTY INTERFACE_COMPILE_DEFINITIONS LTM_DESC USE_LTM)
# Debian installs the headers in a folder of their own, which include each other by name.
set_property(TARGET deps::tomcrypt APPEND PROPERTY INTERFACE_INCLUDE_DIRECTORIES ${QUIBO_DEPS_PREFIX}/include/tomcrypt)
set_property(TARGET deps::tomcrypt APPEND PROPERTY INTERFACE_LINK_LIBRARIES deps::tommath)
# Both allocate through the framework allocator's hooks (src/base/CryptoAllocator.cpp);
# naming korrin_base here puts it behind them on the link line.
set_property(TARGET deps::tommath APPEND PROPERTY INTERFACE_LINK_LIBRARIES korrin_base)
set_property(TARGET deps::tomcrypt APPEND PROPERTY INTERFACE_LINK_LIBRARIES korrin_base)
set_property(TARGET deps::minizip APPEND PROPERTY INTERFACE_LINK_LIBRARIES deps::zlib)
# The 8-bit library, linked in statically.
set_property(TARGET deps::pcre2 APPEND PROPERTY INTERFACE_COMPILE_DEFINITIONS PCRE2_CODE_UNIT_WIDTH=8 PCRE2_STATIC)
