# The asset pipeline: art, frame fonts and sounds are made from text sources under
# assets/ by our tools in tools/, into ${CM_ASSET_DIR}; the default build makes them.
find_package(PkgConfig REQUIRED)
pkg_check_modules(CM_CAIRO REQUIRED IMPORTED_TARGET cairo cairo-ft freetype2)
pkg_check_modules(CM_SDL_IMAGE REQUIRED IMPORTED_TARGET SDL2_image)
find_package(pugixml REQUIRED)
find_package(nlohmann_json REQUIRED)
find_program(CM_LAME lame REQUIRED)

# The asset folder is the host's CM_BUILD_ASSET_DIR (src/CMakeLists.txt), which C++ sees
# through cm_host; the host also puts the TrueType fonts there.
set(CM_ASSET_DIR ${CMAKE_BINARY_DIR}/assets)
get_target_property(host_definitions cm_host INTERFACE_COMPILE_DEFINITIONS)
if(NOT "CM_BUILD_ASSET_DIR=\"${CM_ASSET_DIR}\"" IN_LIST host_definitions)
    message(FATAL_ERROR "the asset pipeline and the host disagree on the asset folder")
endif()
set(CM_LATIN_FONT /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf)
set(CM_CJK_FONT /usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf)
set(asset_src ${PROJECT_SOURCE_DIR}/assets)
set(stamps ${CMAKE_BINARY_DIR}/asset-stamps)

file(GLOB assetlib_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tools/assetlib/*.cpp)
add_library(cm_assetlib STATIC ${assetlib_sources})
target_include_directories(cm_assetlib PUBLIC ${PROJECT_SOURCE_DIR}/tools/assetlib)
target_link_libraries(cm_assetlib PUBLIC PkgConfig::CM_CAIRO pugixml::pugixml)

foreach(tool artgen atlaspack soundgen contactsheet skelpack)
    file(GLOB tool_sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/tools/${tool}/*.cpp)
    add_executable(cm_${tool} ${tool_sources})
    target_link_libraries(cm_${tool} PRIVATE cm_assetlib)
endforeach()

# One drawing run per art description; adding a description needs no edit here.
file(GLOB art_sources CONFIGURE_DEPENDS ${asset_src}/art/*.txt)
set(art_stamps "")
foreach(desc ${art_sources})
    get_filename_component(family ${desc} NAME_WE)
    set(stamp ${stamps}/art-${family}.stamp)
    add_custom_command(OUTPUT ${stamp}
        COMMAND $<TARGET_FILE:cm_artgen> ${desc} ${CM_ASSET_DIR} ${CM_LATIN_FONT} ${CM_CJK_FONT}
        COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
        DEPENDS cm_artgen ${desc}
        COMMENT "Drawing assets: ${family}"
        VERBATIM)
    list(APPEND art_stamps ${stamp})
endforeach()

# Particle descriptions are read as they stand; their textures are drawn from art/particles.txt.
file(GLOB particle_sources CONFIGURE_DEPENDS ${asset_src}/particles/*.plist)
set(particle_outputs "")
foreach(desc ${particle_sources})
    get_filename_component(name ${desc} NAME)
    set(output ${CM_ASSET_DIR}/GameScene/Particle/${name})
    add_custom_command(OUTPUT ${output}
        COMMAND ${CMAKE_COMMAND} -E copy ${desc} ${output}
        DEPENDS ${desc}
        VERBATIM)
    list(APPEND particle_outputs ${output})
endforeach()

# One run per skeleton folder (skeletons/Effect/<name>, skeletons/Character/<name>): its parts are
# drawn and packed into the page and atlas, and its skeleton file copied beside them.
file(GLOB skeleton_parts CONFIGURE_DEPENDS ${asset_src}/skeletons/*/*/parts.txt)
set(skeleton_stamps "")
foreach(parts ${skeleton_parts})
    get_filename_component(folder ${parts} DIRECTORY)
    get_filename_component(name ${folder} NAME)
    get_filename_component(kind_folder ${folder} DIRECTORY)
    get_filename_component(kind ${kind_folder} NAME)
    file(GLOB skel_files CONFIGURE_DEPENDS ${folder}/*.skel)
    set(stamp ${stamps}/skeleton-${kind}-${name}.stamp)
    add_custom_command(OUTPUT ${stamp}
        COMMAND $<TARGET_FILE:cm_skelpack> ${folder} ${CM_ASSET_DIR} ${CM_LATIN_FONT} ${CM_CJK_FONT}
        COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
        DEPENDS cm_skelpack ${parts} ${skel_files}
        COMMENT "Packing skeleton: ${kind}/${name}"
        VERBATIM)
    list(APPEND skeleton_stamps ${stamp})
endforeach()

set(inventory ${asset_src}/inventory.txt)
add_custom_command(OUTPUT ${stamps}/atlases.stamp
    COMMAND $<TARGET_FILE:cm_atlaspack> ${inventory} ${CM_ASSET_DIR}
    COMMAND ${CMAKE_COMMAND} -E touch ${stamps}/atlases.stamp
    DEPENDS cm_atlaspack ${inventory} ${art_stamps}
    COMMENT "Packing atlases"
    VERBATIM)

add_custom_command(OUTPUT ${stamps}/sounds.stamp
    COMMAND $<TARGET_FILE:cm_soundgen> ${asset_src}/sounds/sounds.txt ${CM_ASSET_DIR}/Sounds ${CM_LAME}
    COMMAND ${CMAKE_COMMAND} -E touch ${stamps}/sounds.stamp
    DEPENDS cm_soundgen ${asset_src}/sounds/sounds.txt
    COMMENT "Synthesizing sounds"
    VERBATIM)

# The desktop editor's font is the text font's face; the host draws Latin from its fallback.
set(ttf_outputs ${CM_ASSET_DIR}/Editor/Fonts/fzht.ttf)
add_custom_command(OUTPUT ${ttf_outputs}
    COMMAND ${CMAKE_COMMAND} -E copy ${CM_CJK_FONT} ${ttf_outputs}
    DEPENDS ${CM_CJK_FONT}
    VERBATIM)

# The game tables are read as they stand in the repository.
file(GLOB table_sources CONFIGURE_DEPENDS ${asset_src}/data/*.json)
set(table_outputs "")
foreach(table ${table_sources})
    get_filename_component(name ${table} NAME)
    add_custom_command(OUTPUT ${CM_ASSET_DIR}/data/${name}
        COMMAND ${CMAKE_COMMAND} -E copy ${table} ${CM_ASSET_DIR}/data/${name}
        DEPENDS ${table}
        VERBATIM)
    list(APPEND table_outputs ${CM_ASSET_DIR}/data/${name})
endforeach()

# Layout files are read as they stand, at the same path under the asset folder:
# assets/layouts/GameScene/NodeUI/GameScene.layout is the layout "GameScene/NodeUI/GameScene".
file(GLOB_RECURSE layout_sources CONFIGURE_DEPENDS RELATIVE ${asset_src}/layouts ${asset_src}/layouts/*.layout)
set(layout_outputs "")
foreach(layout ${layout_sources})
    add_custom_command(OUTPUT ${CM_ASSET_DIR}/${layout}
        COMMAND ${CMAKE_COMMAND} -E copy ${asset_src}/layouts/${layout} ${CM_ASSET_DIR}/${layout}
        DEPENDS ${asset_src}/layouts/${layout}
        VERBATIM)
    list(APPEND layout_outputs ${CM_ASSET_DIR}/${layout})
endforeach()

add_custom_target(assets ALL DEPENDS ${art_stamps} ${stamps}/atlases.stamp ${stamps}/sounds.stamp ${ttf_outputs}
                                     ${table_outputs} ${particle_outputs} ${skeleton_stamps} ${layout_outputs})

add_custom_target(contact_sheet
    COMMAND $<TARGET_FILE:cm_contactsheet> ${inventory} ${CM_ASSET_DIR} ${CMAKE_BINARY_DIR}/contact
            ${CM_LATIN_FONT} ${CM_CJK_FONT}
    DEPENDS assets cm_contactsheet
    COMMENT "Contact sheets in ${CMAKE_BINARY_DIR}/contact"
    VERBATIM)

if(TARGET carmerge)
    add_dependencies(carmerge assets)
endif()
if(TARGET cm_game_tests)
    add_dependencies(cm_game_tests assets)
endif()
if(TARGET cm_assets_tests)
    add_dependencies(cm_assets_tests assets)
    target_link_libraries(cm_assets_tests PRIVATE cm_assetlib PkgConfig::CM_SDL_IMAGE nlohmann_json::nlohmann_json)
endif()

# The video player's test clips, encoded at build time from generated pictures (never committed):
# a small one of ten colours at 10 fps with a tone for the tests, and a busy 540x960 one at 30 fps for
# the benchmark.
pkg_check_modules(CM_FFMPEG REQUIRED IMPORTED_TARGET libavformat libavcodec libswscale libavutil)
add_executable(cm_videogen ${PROJECT_SOURCE_DIR}/tools/videogen/main.cpp)
target_link_libraries(cm_videogen PRIVATE PkgConfig::CM_FFMPEG)
set(CM_CLIP_DIR ${CMAKE_BINARY_DIR}/clips)
add_custom_command(OUTPUT ${CM_CLIP_DIR}/colors.mp4 ${CM_CLIP_DIR}/bench.mp4
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CM_CLIP_DIR}
    COMMAND $<TARGET_FILE:cm_videogen> ${CM_CLIP_DIR}/colors.mp4 180 320 10 10
    COMMAND $<TARGET_FILE:cm_videogen> ${CM_CLIP_DIR}/bench.mp4 540 960 30 30 busy
    DEPENDS cm_videogen
    COMMENT "Encoding the test clips"
    VERBATIM)
add_custom_target(test_clips DEPENDS ${CM_CLIP_DIR}/colors.mp4 ${CM_CLIP_DIR}/bench.mp4)
foreach(target cm_host_tests cm_engine_tests bench_video)
    if(TARGET ${target})
        add_dependencies(${target} test_clips)
        target_compile_definitions(${target} PRIVATE CM_CLIP_DIR="${CM_CLIP_DIR}/")
        target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR}/tools)
    endif()
endforeach()
