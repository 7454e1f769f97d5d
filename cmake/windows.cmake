# The Windows build, cross-compiled with MinGW-w64: qrb42m.exe on the win32
# backend, xmrender.exe, and the tests that need no headless backend, which
# CTest runs under Wine. A cross build cannot run the tools that make the
# pictures and modules, so paint and compose come from a build for the build
# machine (QRB_HOST_TOOLS_DIR, filled by scripts/build-windows.sh).

# Everything statically linked: the exe needs nothing but system DLLs. Release
# exes go without their symbol tables (600 KB of the show's 8.7 MB).
add_link_options(-static "$<$<CONFIG:Release>:-s>")

find_package(OpenGL REQUIRED COMPONENTS OpenGL)
find_package(Threads REQUIRED)

set(QRB_HOST_TOOLS_DIR "" CACHE PATH "Folder with paint and compose built for the build machine")
foreach(tool paint compose)
  if(NOT EXISTS "${QRB_HOST_TOOLS_DIR}/${tool}")
    message(FATAL_ERROR "No ${tool} in QRB_HOST_TOOLS_DIR (${QRB_HOST_TOOLS_DIR}): build it for this machine first")
  endif()
  add_executable(${tool} IMPORTED)
  set_target_properties(${tool} PROPERTIES IMPORTED_LOCATION "${QRB_HOST_TOOLS_DIR}/${tool}")
endforeach()

# GDI registers TrueType fonts, not bitmap-only ones: the same Terminus glyphs
# as the Linux build, in the TrueType file Debian ships.
set(QRB_TEXT_FONT /usr/share/fonts/truetype/terminus/TerminusTTF-4.46.0.ttf)

include(cmake/embed.cmake)
add_subdirectory(tools/xmwriter)
add_subdirectory(resources)
add_subdirectory(src)
add_subdirectory(tools/xmrender)

# The frame-time benchmark of the real window (Google Benchmark is Linux-only here).
add_executable(win32_frames bench/win32/frames.cpp)
target_include_directories(win32_frames PRIVATE ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(win32_frames PRIVATE qrb_show qrb_platform_win32)

if(QRB_TESTS)
  enable_testing()
  # The tests run the Windows executables through Wine, each on a private
  # Xvfb, as the backend's tests open windows.
  find_program(QRB_WINE wine REQUIRED)
  set(CMAKE_CROSSCOMPILING_EMULATOR bash ${PROJECT_SOURCE_DIR}/tests/platform/win32/on_xvfb.sh ${QRB_WINE})
  # Every test runs in the build folder's own Wine prefix, made by the first
  # test that needs it, so `ctest` alone, with any label, finds one.
  set(wine_prefix ${CMAKE_BINARY_DIR}/wine)
  add_test(NAME win32.wine_prefix
           COMMAND bash ${PROJECT_SOURCE_DIR}/tests/platform/win32/wine_prefix.sh ${wine_prefix})
  set_tests_properties(win32.wine_prefix PROPERTIES FIXTURES_SETUP wine_prefix TIMEOUT 300)
  function(qrb_in_wine_prefix)
    set_tests_properties(${ARGN} PROPERTIES FIXTURES_REQUIRED wine_prefix)
    set_property(TEST ${ARGN} APPEND PROPERTY ENVIRONMENT WINEPREFIX=${wine_prefix} WINEDEBUG=-all)
  endfunction()
  # GoogleTest built from the sources Debian ships, with this toolchain.
  set(gtest_force_shared_crt ON CACHE BOOL "" FORCE)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)

  # One test executable per folder, as on Linux, but only the units that run
  # without the headless backend.
  function(qrb_windows_tests name folder)
    cmake_parse_arguments(ARG "" "" "SOURCES;LIBRARIES" ${ARGN})
    list(TRANSFORM ARG_SOURCES PREPEND ${PROJECT_SOURCE_DIR}/tests/${folder}/)
    add_executable(${name} ${ARG_SOURCES})
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tools
                                               ${PROJECT_SOURCE_DIR}/tests)
    target_link_libraries(${name} PRIVATE ${ARG_LIBRARIES} gtest gmock gtest_main)
    # One CTest test per executable: each Wine start costs about a second, and
    # suites that set up once (the show's modules) would set up for every case.
    add_test(NAME ${name} COMMAND ${name} WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}/tests/${folder})
    set_tests_properties(${name} PROPERTIES LABELS ${folder} TIMEOUT 600)
    qrb_in_wine_prefix(${name})
    # No sound server: the audio device must refuse to open (the end-to-end
    # runs bring their own).
    set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT PULSE_SERVER=unix:${CMAKE_BINARY_DIR}/no-sound-server)
  endfunction()

  file(GLOB player_sources RELATIVE ${PROJECT_SOURCE_DIR}/tests/player CONFIGURE_DEPENDS
       ${PROJECT_SOURCE_DIR}/tests/player/*_test.cpp)
  # The audio output is tested against the headless device, which Windows lacks.
  list(REMOVE_ITEM player_sources audio_output_test.cpp)
  qrb_windows_tests(player_tests player SOURCES ${player_sources}
                    LIBRARIES qrb_player xmwriter qrb_platform_win32)
  # paint_tool_test runs the paint tool, which is built for the build machine.
  qrb_windows_tests(resources_tests resources SOURCES raw_pictures_test.cpp nfo_text_test.cpp
                    LIBRARIES qrb_show qrb_platform_win32)
  file(GLOB win32_sources RELATIVE ${PROJECT_SOURCE_DIR}/tests/platform CONFIGURE_DEPENDS
       ${PROJECT_SOURCE_DIR}/tests/platform/win32/*_test.cpp)
  qrb_windows_tests(platform_tests platform SOURCES text_raster_test.cpp ${win32_sources}
                    LIBRARIES qrb_platform_win32)

  # The real exe end to end on Xvfb: on a screen too big for the display change
  # (refused, windowed, no sound device) and on one that fits (full screen, with
  # a PulseAudio null sink). Wine's desktop takes the screen size of the first
  # program of a prefix, so these run alone, after the others (label end_to_end).
  set(wine_show ${PROJECT_SOURCE_DIR}/tests/platform/win32/wine_show_test.sh)
  add_test(NAME win32.show_windowed_silent COMMAND bash ${wine_show} $<TARGET_FILE:qrb42m> 1280x1024)
  add_test(NAME win32.show_fullscreen_with_sound COMMAND bash ${wine_show} $<TARGET_FILE:qrb42m> 1024x768 pulse)
  set_tests_properties(win32.show_windowed_silent win32.show_fullscreen_with_sound
                       PROPERTIES LABELS end_to_end TIMEOUT 300 RUN_SERIAL ON)
  qrb_in_wine_prefix(win32.show_windowed_silent win32.show_fullscreen_with_sound)
endif()
