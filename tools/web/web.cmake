# The browser build (`emcmake cmake`, driven by tools/setup.sh web). Its libraries are static
# WebAssembly archives that tools/web/build-deps.sh made from Debian's sources; they stand in
# under the same target names the desktop build finds on the system, so the layers above link
# the same way on both.

set(SKYHEN_WEB_DEPS "${CMAKE_BINARY_DIR}/deps/prefix" CACHE PATH
    "Prefix holding the browser build's libraries (made by tools/web/build-deps.sh)")
set(SKYHEN_WEB_ASSETS "" CACHE PATH "The generated assets of a desktop build (its sounds/ and art/)")
set(SKYHEN_WEB_SFXGEN "" CACHE FILEPATH "The desktop build's sound generator (sfxgen)")

# Built for size: the program is the largest part of what a phone downloads first, and -Oz
# (with binaryen's wasm-opt, which emcc runs at that level) costs it nothing it can feel.
set(CMAKE_C_FLAGS_RELEASE "-Oz -DNDEBUG")
set(CMAKE_CXX_FLAGS_RELEASE "-Oz -DNDEBUG")
add_link_options("$<$<CONFIG:Release>:-Oz>")

set(_web_libs SDL2_mixer SDL2 sqlite3)
foreach(lib IN LISTS _web_libs)
  if(NOT EXISTS "${SKYHEN_WEB_DEPS}/lib/lib${lib}.a")
    message(FATAL_ERROR "${SKYHEN_WEB_DEPS}/lib/lib${lib}.a is missing: run tools/setup.sh web "
                        "(or tools/web/build-deps.sh) to build the browser's libraries first")
  endif()
endforeach()

add_library(SQLite::SQLite3 INTERFACE IMPORTED)
set_target_properties(SQLite::SQLite3 PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES "${SKYHEN_WEB_DEPS}/include"
  INTERFACE_LINK_LIBRARIES "${SKYHEN_WEB_DEPS}/lib/libsqlite3.a")
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
set_target_properties(nlohmann_json::nlohmann_json PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES "${SKYHEN_WEB_DEPS}/include")
add_library(CLI11::CLI11 INTERFACE IMPORTED)
set_target_properties(CLI11::CLI11 PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${SKYHEN_WEB_DEPS}/include")

set(_web_sdl_archives "")
foreach(lib SDL2_mixer SDL2)
  list(APPEND _web_sdl_archives "${SKYHEN_WEB_DEPS}/lib/lib${lib}.a")
endforeach()
add_library(PkgConfig::SDL2 INTERFACE IMPORTED)
set_target_properties(PkgConfig::SDL2 PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES "${SKYHEN_WEB_DEPS}/include;${SKYHEN_WEB_DEPS}/include/SDL2"
  INTERFACE_LINK_LIBRARIES "${_web_sdl_archives}")

# Exceptions are caught in the browser only where the loader turns a library's exception into
# a load error. Everywhere else they stay off: a file built with them calls through wrappers
# that reset the stack as the browser's main loop takes over from main() (emscripten_set_main_loop
# leaves main() by throwing), which would free the engine that main() holds while it still runs.
set_source_files_properties(platform/core/loader.cpp PROPERTIES COMPILE_OPTIONS -fexceptions)
add_link_options(-fexceptions)

# The page's files. The content is packed into skyhen.data at the paths the program looks in
# (see app/paths.cpp: the content root, then the generated assets); clips go as Ogg Vorbis.
set(SKYHEN_WEB_ROOT "/skyhen")
set(SKYHEN_SOURCE_CONTENT "${SKYHEN_WEB_ROOT}")
set(SKYHEN_BUILD_ASSETS "${SKYHEN_WEB_ROOT}/generated")

set(_web_stage "${CMAKE_BINARY_DIR}/web-data")
set(_web_outputs "")

# The sounds and the art's manifest come from the desktop build, whose host tools make them.
if(NOT SKYHEN_WEB_ASSETS OR NOT IS_DIRECTORY "${SKYHEN_WEB_ASSETS}/sounds" OR NOT IS_DIRECTORY "${SKYHEN_WEB_ASSETS}/art")
  message(FATAL_ERROR "SKYHEN_WEB_ASSETS ('${SKYHEN_WEB_ASSETS}') must name the assets folder of a desktop "
                      "build, with its sounds/ and art/ (tools/setup.sh web builds them)")
endif()

find_program(SKYHEN_SOX sox REQUIRED)
find_program(SKYHEN_RSVG_CONVERT rsvg-convert REQUIRED)
find_package(Python3 REQUIRED COMPONENTS Interpreter)
file(GLOB _web_wavs CONFIGURE_DEPENDS "${SKYHEN_WEB_ASSETS}/sounds/*.wav")
if(NOT _web_wavs)
  message(FATAL_ERROR "${SKYHEN_WEB_ASSETS}/sounds holds no WAV clips")
endif()
# The tunes: made again by the desktop build's sound generator at the quality a phone's download
# suits (docs/web.md says how it was chosen), and left out of the first package: the page fetches
# each the first time the game plays it (platform/sdl/later_files.h).
set(SKYHEN_WEB_TUNE_QUALITY "-0.1" CACHE STRING "The Vorbis quality of the browser's tunes")
if(NOT SKYHEN_WEB_SFXGEN OR NOT EXISTS "${SKYHEN_WEB_SFXGEN}")
  message(FATAL_ERROR "SKYHEN_WEB_SFXGEN ('${SKYHEN_WEB_SFXGEN}') must name the desktop build's sfxgen "
                      "(tools/setup.sh web builds it)")
endif()
file(GLOB _web_desktop_tunes CONFIGURE_DEPENDS "${SKYHEN_WEB_ASSETS}/sounds/*.ogg")
set(_web_tune_dir "${CMAKE_BINARY_DIR}/web-tunes")
set(_web_later "${CMAKE_BINARY_DIR}/web-later")
set(_web_later_outputs "")
set(_web_tune_copies "")
foreach(ogg IN LISTS _web_desktop_tunes)
  get_filename_component(name "${ogg}" NAME)
  list(APPEND _web_later_outputs "${_web_later}/sounds/${name}")
  list(APPEND _web_tune_copies COMMAND ${CMAKE_COMMAND} -E copy "${_web_tune_dir}/${name}" "${_web_later}/sounds/${name}")
endforeach()
add_custom_command(OUTPUT ${_web_later_outputs}
  COMMAND ${CMAKE_COMMAND} -E rm -rf "${_web_tune_dir}" "${_web_later}"
  COMMAND ${CMAKE_COMMAND} -E make_directory "${_web_later}/sounds"
  COMMAND "${SKYHEN_WEB_SFXGEN}" --tune-quality "${SKYHEN_WEB_TUNE_QUALITY}" "${_web_tune_dir}"
  ${_web_tune_copies}
  DEPENDS "${SKYHEN_WEB_SFXGEN}" ${_web_desktop_tunes}
  COMMENT "Making the browser's tunes at Vorbis quality ${SKYHEN_WEB_TUNE_QUALITY}"
  VERBATIM)
foreach(wav IN LISTS _web_wavs)
  get_filename_component(name "${wav}" NAME_WE)
  set(ogg "${_web_stage}/sounds/${name}.ogg")
  # Quality 1: against the WAV files it keeps the level above 8 kHz as quality 3 did (1 dB down at
  # the worst clip) at 106 kB for the fifteen where 3 took 127 kB (docs/web.md).
  add_custom_command(OUTPUT "${ogg}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${_web_stage}/sounds"
    COMMAND "${SKYHEN_SOX}" -q "${wav}" -C 1 "${ogg}"
    DEPENDS "${wav}" VERBATIM)
  list(APPEND _web_outputs "${ogg}")
endforeach()

# What else the sound generator writes beside the clips (each clip's level) goes as it is.
file(GLOB _web_sound_extras CONFIGURE_DEPENDS "${SKYHEN_WEB_ASSETS}/sounds/*.json")
foreach(extra IN LISTS _web_sound_extras)
  get_filename_component(name "${extra}" NAME)
  add_custom_command(OUTPUT "${_web_stage}/sounds/${name}"
    COMMAND ${CMAKE_COMMAND} -E copy "${extra}" "${_web_stage}/sounds/${name}"
    DEPENDS "${extra}" VERBATIM)
  list(APPEND _web_outputs "${_web_stage}/sounds/${name}")
endforeach()

# The art: every picture's SVG in one file, which the page draws at the size the game shows it
# (tools/web/art.js), sharp at the device's own pixel ratio; the desktop build's manifest gives
# each picture's size at 1x.
set(_web_art_pack "${CMAKE_BINARY_DIR}/art.pack")
set(_web_manifest "${SKYHEN_WEB_ASSETS}/art/manifest.txt")
if(NOT EXISTS "${_web_manifest}")
  message(FATAL_ERROR "${_web_manifest} is missing: the desktop build's art target makes it")
endif()
file(GLOB _web_svgs CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/assets/sprites/*.svg")
file(GLOB_RECURSE _web_scene_files CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/scenes/*.json" "${CMAKE_SOURCE_DIR}/assets/anim/*.json")
add_custom_command(OUTPUT "${_web_art_pack}"
  COMMAND "${Python3_EXECUTABLE}" "${CMAKE_SOURCE_DIR}/tools/web/pack_art.py" --manifest "${_web_manifest}"
          --baked "${SKYHEN_WEB_ASSETS}/art" --sprites "${CMAKE_SOURCE_DIR}/assets/sprites" --out "${_web_art_pack}"
          --first "${CMAKE_SOURCE_DIR}/scenes/opening.json" --anim-dir "${CMAKE_SOURCE_DIR}/assets/anim"
  DEPENDS "${CMAKE_SOURCE_DIR}/tools/web/pack_art.py" "${_web_manifest}" ${_web_svgs}
          "${SKYHEN_WEB_ASSETS}/art/first-screens.txt" ${_web_scene_files}
  COMMENT "Packing the art's SVG for the browser"
  VERBATIM)
file(WRITE "${CMAKE_BINARY_DIR}/web-data.list" "${_web_outputs}")
set(_web_pruned "${CMAKE_BINARY_DIR}/web-data.pruned")
if(NOT EXISTS "${_web_pruned}")
  file(TOUCH "${_web_pruned}")
endif()
add_custom_target(skyhen_web_data DEPENDS ${_web_outputs} ${_web_later_outputs} "${_web_art_pack}"
  COMMAND ${CMAKE_COMMAND} "-DSTAGE=${_web_stage}" "-DKEEP=${CMAKE_BINARY_DIR}/web-data.list"
          "-DSTAMP=${_web_pruned}" -P "${CMAKE_SOURCE_DIR}/tools/web/prune.cmake"
  VERBATIM)

function(skyhen_web_page target)
  add_dependencies(${target} skyhen_web_data)
  set_target_properties(${target} PROPERTIES SUFFIX ".html")
  set(shell "${CMAKE_SOURCE_DIR}/tools/web/shell.html")
  set(pre "${CMAKE_SOURCE_DIR}/tools/web/pre.js")
  set(app "${CMAKE_SOURCE_DIR}/tools/web/app.js")
  set(art "${CMAKE_SOURCE_DIR}/tools/web/art.js")
  set(sharpness "${CMAKE_SOURCE_DIR}/tools/web/sharpness.js")
  set(sw "${CMAKE_SOURCE_DIR}/tools/web/sw.js")
  set(site "${CMAKE_SOURCE_DIR}/tools/web/make_site.py")
  set(lib "${CMAKE_SOURCE_DIR}/tools/web/library_skyhen.js")
  set(http_lib "${CMAKE_SOURCE_DIR}/tools/web/library_skyhen_http.js")
  set(service_pre "${CMAKE_SOURCE_DIR}/tools/web/service.js")
  # The source tree's assets as they are, but for the SVG art (the page gets it baked) and the
  # art's sources.
  set(packed_assets "")
  set(content_globs "${CMAKE_SOURCE_DIR}/scenes/*" "${CMAKE_SOURCE_DIR}/config/*")
  file(GLOB asset_dirs LIST_DIRECTORIES true RELATIVE "${CMAKE_SOURCE_DIR}/assets" CONFIGURE_DEPENDS
       "${CMAKE_SOURCE_DIR}/assets/*")
  foreach(dir IN LISTS asset_dirs)
    if(IS_DIRECTORY "${CMAKE_SOURCE_DIR}/assets/${dir}" AND NOT dir STREQUAL "sprites" AND NOT dir STREQUAL "src")
      list(APPEND packed_assets "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets/${dir}@${SKYHEN_WEB_ROOT}/assets/${dir}")
      list(APPEND content_globs "${CMAKE_SOURCE_DIR}/assets/${dir}/*")
    endif()
  endforeach()
  # The packed content is made when the page is linked: any of its files changing relinks it.
  file(GLOB_RECURSE content CONFIGURE_DEPENDS ${content_globs})
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS
               "${shell};${sharpness};${pre};${app};${art};${service_pre};${lib};${http_lib};${content};${_web_outputs};${_web_later_outputs};${_web_art_pack};${_web_pruned}")
  target_link_options(${target} PRIVATE
    "--shell-file=${shell}" "--pre-js=${sharpness}" "--pre-js=${pre}" "--pre-js=${app}" "--pre-js=${art}" "--pre-js=${service_pre}"
    # Debian's emcc 3.1.6 breaks when it minifies the page (htmlmin is called wrongly).
    -sMINIFY_HTML=0
    -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=16777216 -sTOTAL_STACK=1048576
    -sFORCE_FILESYSTEM=1
    "--js-library=${CMAKE_SOURCE_DIR}/tools/web/library_skyhen.js"
    "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=['skyhen_sdl_audio_helpers']"
    "-sEXPORTED_RUNTIME_METHODS=['callMain','ccall']"
    "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/scenes@${SKYHEN_WEB_ROOT}/scenes"
    "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/config@${SKYHEN_WEB_ROOT}/config"
    ${packed_assets}
    "SHELL:--preload-file ${_web_stage}@${SKYHEN_WEB_ROOT}/generated/assets")
  # The installable site: content-hashed names for what changes, the page (also as index.html,
  # so the folder's own address opens the game), the manifest, the icons and the service worker.
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND "${Python3_EXECUTABLE}" "${site}" --dir "$<TARGET_FILE_DIR:${target}>"
            --icon "${CMAKE_SOURCE_DIR}/tools/install/skyhen.svg" --rsvg "${SKYHEN_RSVG_CONVERT}" --sw "${sw}"
            --file "art.pack=${_web_art_pack}" --later "${_web_later}" --later-root "${SKYHEN_BUILD_ASSETS}/assets"
    VERBATIM)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${sw};${site}")
endfunction()

# clang 14 with libc++ 13 finds the coroutine traits only in std::experimental (see
# platform/coroutine.h) and says so on every routine, and it takes a routine that starts its own
# next copy for endless recursion; the desktop build keeps both checks.
add_compile_options(-Wno-deprecated-experimental-coroutine -Wno-infinite-recursion)

# The floor of the browser's stack (bench/web_floor.cpp), in build-web/floor/: SDL2 alone drawing
# 40 of the game's pictures, the first the play scene draws, from their SVG as the game's page
# draws them. bench/web_floor.py measures the game's page against it.
set(SKYHEN_FLOOR_PICTURES
  sky_1 bg_panel_1_a city_1 buildings_bg_1 ground_1 fade_white chicken_fly_1 life_bar_3 life_icon fever_piece
  score_panel egg_golden sp_gauge_frame sp_gauge_fill fever_gauge_frame fever_gauge_fill btn_jump tutorial_1
  btn_next chicken_fly_2 chicken_fly_3 tutorial_2 tutorial_3 tutorial_4 count_ready count_3 count_2 count_1
  count_go item_life item_sp egg_score_big btn_pause egg_score fx_pickup_1 fx_pickup_2 fx_pickup_3
  chicken_jump_1 btn_jump_pressed chicken_jump_2)
function(skyhen_web_floor)
  set(dir "${CMAKE_BINARY_DIR}/floor")
  set(pack "${dir}/art.pack")
  add_custom_command(OUTPUT "${pack}"
    COMMAND ${CMAKE_COMMAND} -E make_directory "${dir}"
    COMMAND "${Python3_EXECUTABLE}" "${CMAKE_SOURCE_DIR}/tools/web/pack_art.py" --manifest "${_web_manifest}"
            --baked "${SKYHEN_WEB_ASSETS}/art" --sprites "${CMAKE_SOURCE_DIR}/assets/sprites" --out "${pack}"
            --only ${SKYHEN_FLOOR_PICTURES}
    DEPENDS "${CMAKE_SOURCE_DIR}/tools/web/pack_art.py" "${_web_manifest}" ${_web_svgs}
    COMMENT "Packing the floor program's pictures"
    VERBATIM)
  add_custom_target(skyhen_floor_art DEPENDS "${pack}")
  add_executable(skyhen-floor "${CMAKE_SOURCE_DIR}/bench/web_floor.cpp" "${CMAKE_SOURCE_DIR}/platform/sdl/page_art.cpp")
  add_dependencies(skyhen-floor skyhen_floor_art)
  target_include_directories(skyhen-floor PRIVATE "${CMAKE_SOURCE_DIR}")
  target_link_libraries(skyhen-floor PRIVATE PkgConfig::SDL2)
  set_target_properties(skyhen-floor PROPERTIES SUFFIX ".html" RUNTIME_OUTPUT_DIRECTORY "${dir}")
  set(shell "${CMAKE_SOURCE_DIR}/bench/web_floor.html")
  set(art "${CMAKE_SOURCE_DIR}/tools/web/art.js")
  set_property(TARGET skyhen-floor APPEND PROPERTY LINK_DEPENDS "${shell};${art}")
  target_link_options(skyhen-floor PRIVATE "--shell-file=${shell}" "--pre-js=${art}" -sMINIFY_HTML=0
    -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=16777216)
endfunction()
