enable_testing()
include(ExternalProject)
include(GoogleTest)

set(GTEST_SRC /usr/src/googletest CACHE PATH "GoogleTest sources")
set(SAN_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)

set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(${GTEST_SRC} ${CMAKE_BINARY_DIR}/gtest EXCLUDE_FROM_ALL)
foreach(t gtest gtest_main gmock)
  target_compile_options(${t} PRIVATE ${SAN_FLAGS})
endforeach()

add_library(webcam_pure STATIC ${WEBCAM_PURE_SOURCES})
target_include_directories(webcam_pure PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_compile_options(webcam_pure PUBLIC ${SAN_FLAGS} ${WEBCAM_FP_FLAGS} -Wall -Wextra)
target_link_options(webcam_pure PUBLIC ${SAN_FLAGS})

file(GLOB UNIT_TESTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/unit/*_test.cpp)
add_executable(unit_tests ${UNIT_TESTS})
target_link_libraries(unit_tests PRIVATE webcam_pure gtest_main gmock)
# A German locale of the build's own (LOCPATH), for the tests that check
# that numbers keep a point as the decimal mark whatever the C locale says.
set(UNIT_LOCALES ${CMAKE_BINARY_DIR}/locale)
add_custom_command(OUTPUT ${UNIT_LOCALES}/de_DE.UTF-8/LC_NUMERIC
  COMMAND ${CMAKE_COMMAND} -E make_directory ${UNIT_LOCALES}
  COMMAND sh -c "localedef -i de_DE -f UTF-8 ${UNIT_LOCALES}/de_DE.UTF-8 || test -f ${UNIT_LOCALES}/de_DE.UTF-8/LC_NUMERIC"
  VERBATIM)
add_custom_target(unit_locales ALL DEPENDS ${UNIT_LOCALES}/de_DE.UTF-8/LC_NUMERIC)
add_dependencies(unit_tests unit_locales)
gtest_discover_tests(unit_tests DISCOVERY_TIMEOUT 60 PROPERTIES LABELS unit ENVIRONMENT LOCPATH=${UNIT_LOCALES})

# The Windows side: everything lands in build/win/bin.
set(WIN_BIN ${CMAKE_BINARY_DIR}/win/bin)
ExternalProject_Add(product
  SOURCE_DIR ${CMAKE_SOURCE_DIR}
  BINARY_DIR ${CMAKE_BINARY_DIR}/win
  CMAKE_ARGS -DWEBCAM_PART=product
             -DCMAKE_TOOLCHAIN_FILE=${CMAKE_SOURCE_DIR}/cmake/mingw-win32.cmake
             -DCMAKE_BUILD_TYPE=Release
             -DWEBCAM_BIN_DIR=${WIN_BIN}
  BUILD_ALWAYS ON
  BUILD_BYPRODUCTS ${WIN_BIN}/webcam.dll ${WIN_BIN}/demo.exe ${WIN_BIN}/avicap32.dll
  INSTALL_COMMAND "")
ExternalProject_Add(wintests
  SOURCE_DIR ${CMAKE_SOURCE_DIR}
  BINARY_DIR ${CMAKE_BINARY_DIR}/wintests
  CMAKE_ARGS -DWEBCAM_PART=wintests
             -DCMAKE_TOOLCHAIN_FILE=${CMAKE_SOURCE_DIR}/cmake/mingw-posix.cmake
             -DCMAKE_BUILD_TYPE=Release
             -DWEBCAM_BIN_DIR=${WIN_BIN}
  BUILD_ALWAYS ON
  INSTALL_COMMAND ""
  DEPENDS product)

# Each Wine test program is one CTest test. They share one Wine prefix and
# one registry, so they run one at a time.
file(GLOB WINE_TESTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/wine/*_test.cpp)
foreach(src ${WINE_TESTS})
  get_filename_component(name ${src} NAME_WE)
  add_test(NAME wine.${name}
           COMMAND ${CMAKE_SOURCE_DIR}/cmake/wine-run.sh ${WIN_BIN}/${name}.exe)
  set_tests_properties(wine.${name} PROPERTIES
    RUN_SERIAL TRUE TIMEOUT 900 LABELS wine
    ENVIRONMENT "WEBCAM_WINE_STATE=${CMAKE_BINARY_DIR}/wine")
endforeach()
# These two end StopPlug against a refresh thread held in the host's
# callback and take some seconds (restart_test about 15); a StopPlug that
# waits for good would otherwise hold the whole run up to the limit above.
set_tests_properties(wine.stop_timeout_test wine.restart_test PROPERTIES TIMEOUT 90)

# The soak and fault run in short (divisor 10: a tenth of the long phases'
# cycles, every check as in the full run), in a prefix of its own since it
# rewrites the plug-in's registry key; its wineserver and X server are ended
# afterwards. The full run (soak.exe without a divisor) gives the figures.
set(SOAK_SHORT_STATE ${CMAKE_BINARY_DIR}/wine-soak-short)
add_test(NAME wine.soak_short
         COMMAND sh -c "\"$0\" \"$1\" 10; rc=$?; \"$0\" --stop; exit $rc"
                 ${CMAKE_SOURCE_DIR}/cmake/wine-run.sh ${WIN_BIN}/soak.exe)
set_tests_properties(wine.soak_short PROPERTIES
  RUN_SERIAL TRUE TIMEOUT 1500 LABELS wine
  ENVIRONMENT "WEBCAM_WINE_STATE=${SOAK_SHORT_STATE}")

# The folders of src/ only look down, and no two units include each other.
add_test(NAME layers.check COMMAND python3 ${CMAKE_SOURCE_DIR}/scripts/check-layers.py)
set_tests_properties(layers.check PROPERTIES LABELS unit)

add_test(NAME exports.check
         COMMAND ${CMAKE_SOURCE_DIR}/scripts/check-dll.sh ${WIN_BIN}/webcam.dll)
set_tests_properties(exports.check PROPERTIES LABELS wine)

# The update tick's decisions driven natively, for callgrind (scripts/cpu.sh):
# optimised, no sanitizers.
add_executable(tick_driver ${CMAKE_SOURCE_DIR}/simhost/tick_driver.cpp ${CMAKE_SOURCE_DIR}/src/camera/update_tick.cpp)
target_include_directories(tick_driver PRIVATE ${CMAKE_SOURCE_DIR}/src)
target_compile_options(tick_driver PRIVATE -O2 -g ${WEBCAM_FP_FLAGS})

# The guides' pictures: the demo's story, told again whenever the plug-in,
# the stand-in host or camera, or the story changes, so that no picture in a
# guide is older than the code.
set(GUIDE_PICTURES ${CMAKE_BINARY_DIR}/guide-pictures)
add_custom_command(OUTPUT ${GUIDE_PICTURES}/stamp
  COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/demo-pictures.sh ${GUIDE_PICTURES}
  COMMAND ${CMAKE_COMMAND} -E touch ${GUIDE_PICTURES}/stamp
  DEPENDS ${WIN_BIN}/webcam.dll ${WIN_BIN}/demo.exe ${WIN_BIN}/avicap32.dll
          ${CMAKE_SOURCE_DIR}/scripts/demo-pictures.sh
  VERBATIM)
add_custom_target(guide_pictures DEPENDS ${GUIDE_PICTURES}/stamp)
add_dependencies(guide_pictures product)

# The release zip (scripts/release.sh) and its check.
add_custom_target(release ALL
  COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/package.sh ${WIN_BIN}/webcam.dll ${CMAKE_BINARY_DIR}/release
          ${GUIDE_PICTURES}
  VERBATIM)
add_dependencies(release guide_pictures)
add_test(NAME release.check COMMAND bash ${CMAKE_SOURCE_DIR}/scripts/check-release.sh ${CMAKE_BINARY_DIR}/release)
set_tests_properties(release.check PROPERTIES LABELS release)

# The guides against the text table as it stands: every box in both
# troubleshooting sections, every label named, every picture in the zip.
add_test(NAME guides.check COMMAND python3 ${CMAKE_SOURCE_DIR}/scripts/check-guides.py ${CMAKE_BINARY_DIR}/release)
set_tests_properties(guides.check PROPERTIES LABELS release)

# The vision benchmark (tests/vision/bench_vision.cpp): the shift
# measurement's accuracy and time a pair, the calibration fit's accuracy.
# Optimised, no sanitizers; prints figures, not part of the tests.
set(VISION_SOURCES ${WEBCAM_PURE_SOURCES})
list(FILTER VISION_SOURCES INCLUDE REGEX "/src/vision/")
add_executable(bench_vision ${CMAKE_SOURCE_DIR}/tests/vision/bench_vision.cpp ${VISION_SOURCES})
target_include_directories(bench_vision PRIVATE ${CMAKE_SOURCE_DIR}/src)
target_compile_options(bench_vision PRIVATE -O2 ${WEBCAM_FP_FLAGS} -Wall -Wextra)
