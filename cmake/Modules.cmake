# One static library per source folder, sources found by glob so that adding a
# class never needs a CMake edit. A folder names the folders it builds on.
function(cm_module name)
    cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS
         ${PROJECT_SOURCE_DIR}/src/${name}/*.cpp)
    string(REPLACE "/" "_" target "cm_${name}")
    if(sources)
        add_library(${target} STATIC ${sources})
        target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
        target_link_libraries(${target} PUBLIC ${ARG_DEPS})
    else()
        add_library(${target} INTERFACE)
        target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR}/src)
        target_link_libraries(${target} INTERFACE ${ARG_DEPS})
    endif()
    set_property(GLOBAL APPEND PROPERTY CM_MODULES ${target})
endfunction()

# Every module library, for the executables that see the whole system.
function(cm_all_modules out)
    get_property(mods GLOBAL PROPERTY CM_MODULES)
    set(${out} ${mods} PARENT_SCOPE)
endfunction()
