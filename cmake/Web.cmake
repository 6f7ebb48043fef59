# The web build: the game's sources compiled to WebAssembly with emscripten, against SDL2 and
# Bullet built for WebAssembly from Debian's source packages (scripts/web-deps puts them, with the
# nlohmann-json and stb headers, into one prefix: CMAKE_PREFIX_PATH and CMAKE_FIND_ROOT_PATH name
# it). Its output is site/ in the build folder: a page, the game's script, its wasm and its data
# (the assets and the font), which any static web host can serve.

find_package(SDL2 REQUIRED CONFIG)
# Bullet's three libraries the game uses (CMake's FindBullet also wants the soft bodies).
find_path(BULLET_INCLUDE_DIRS btBulletDynamicsCommon.h PATH_SUFFIXES include/bullet REQUIRED)
set(BULLET_LIBRARIES)
foreach(lib BulletDynamics BulletCollision LinearMath)
  find_library(SWIM_WEB_${lib} ${lib} REQUIRED)
  list(APPEND BULLET_LIBRARIES ${SWIM_WEB_${lib}})
endforeach()
find_path(SWIM_WEB_STB_DIR stb_truetype.h PATH_SUFFIXES include/stb REQUIRED)
# The font is packed into the data file at this path.
set(SWIM_WEB_FONT_PATH /fonts/DejaVuSans.ttf)
set(SWIM_WEB_FONT_FILE /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf CACHE FILEPATH "The font packed into the page's data")

# The runtime catches the errors of a script's hook and goes on: C++ exceptions must work.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
# The timed sequences compile against libc++'s <experimental/coroutine> here (src/platform/
# StdBridge.hpp); clang 14 warns at every co_await that this is going away in clang 15.
add_compile_options(-Wno-deprecated-experimental-coroutine)
# Debian's emscripten warns that the frozen cache cannot be changed; the build never asks it to.
add_link_options(-Wno-emcc)

set(SWIM_WEB_DIR ${PROJECT_SOURCE_DIR}/web)
set(SWIM_WEB_SITE ${CMAKE_BINARY_DIR}/site)

function(swim_web_programs)
  set(page_files ${SWIM_WEB_DIR}/index.html ${SWIM_WEB_DIR}/page.js ${SWIM_WEB_DIR}/page.css)
  file(GLOB_RECURSE asset_files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/assets/*)
  target_link_options(swimrace PRIVATE
    -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=67108864
    -sENVIRONMENT=web -sEXIT_RUNTIME=0
    -sEXPORTED_RUNTIME_METHODS=FS,ccall
    -lidbfs.js
    # SHELL: keeps each pair together (CMake would fold the repeated option words into one).
    "SHELL:--js-library ${SWIM_WEB_DIR}/library.js"
    "SHELL:--pre-js ${SWIM_WEB_DIR}/pre.js"
    "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/assets@/assets"
    "SHELL:--preload-file ${SWIM_WEB_FONT_FILE}@${SWIM_WEB_FONT_PATH}")
  set_target_properties(swimrace PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${SWIM_WEB_SITE}
                        LINK_DEPENDS "${SWIM_WEB_DIR}/library.js;${SWIM_WEB_DIR}/pre.js;${asset_files}")
  add_custom_target(swim_web_page ALL
    COMMAND ${CMAKE_COMMAND} -E make_directory ${SWIM_WEB_SITE}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${page_files} ${SWIM_WEB_SITE}
    DEPENDS ${page_files}
    COMMENT "The game's page")

  # The fixed mover workload, to compare the browser's speed with the desktop's
  # (bench/web/bench.html runs it in the browser).
  swim_program(bench_workload SOURCES ${PROJECT_SOURCE_DIR}/bench/bench_workload.cpp
               LIBS swim_platform swim_core swim_audio swim_physics_world swim_physics)
  target_link_options(bench_workload PRIVATE -sALLOW_MEMORY_GROWTH=1 -sENVIRONMENT=web -sEXIT_RUNTIME=1
                      -sINVOKE_RUN=1)
  set_target_properties(bench_workload PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
  add_custom_command(TARGET bench_workload POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${PROJECT_SOURCE_DIR}/bench/web/bench.html ${CMAKE_BINARY_DIR}/bench/)
endfunction()
