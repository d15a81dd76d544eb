# Every folder of a role is globbed, so adding a file needs no edit here.
# In a unity batch a source file is not the main file, so GCC would warn about
# every test fixture class in an anonymous namespace.
set(QUIBO_WARNINGS -Wall -Wextra -Wno-subobject-linkage)

function(quibo_glob out)
    set(files)
    foreach(dir ${ARGN})
        file(GLOB_RECURSE found CONFIGURE_DEPENDS
            ${CMAKE_SOURCE_DIR}/${dir}/*.cpp ${CMAKE_SOURCE_DIR}/${dir}/*.c)
        list(APPEND files ${found})
    endforeach()
    set(${out} ${files} PARENT_SCOPE)
endfunction()

function(quibo_target_defaults target)
    target_compile_options(${target} PRIVATE ${QUIBO_WARNINGS})
    target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR}/src ${CMAKE_SOURCE_DIR}/app)
endfunction()

# A static library over the given source folders; nothing when they are empty.
function(quibo_library name)
    cmake_parse_arguments(ARG "" "" "DIRS;EXCLUDE;LINK" ${ARGN})
    quibo_glob(srcs ${ARG_DIRS})
    foreach(pattern ${ARG_EXCLUDE})
        list(FILTER srcs EXCLUDE REGEX "${pattern}")
    endforeach()
    if(srcs)
        add_library(${name} STATIC ${srcs})
        quibo_target_defaults(${name})
        target_link_libraries(${name} PUBLIC ${ARG_LINK})
    endif()
endfunction()

# Links the libraries that exist; later folders fill in as they are written.
function(quibo_link_existing target)
    if(NOT TARGET ${target})
        return()
    endif()
    foreach(lib ${ARGN})
        if(TARGET ${lib})
            target_link_libraries(${target} PRIVATE ${lib})
        endif()
    endforeach()
endfunction()
