# GoogleTest programs that load the real webcam.dll under Wine.
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${WEBCAM_BIN_DIR})
# Test programs only run under Wine: they may use newer calls (RegDeleteTree).
set(WIN_DEFS -D_WIN32_WINNT=0x0601 -DWINVER=0x0601 -D_WIN32_IE=0x0600 -DSTRICT)

set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(gtest_disable_pthreads OFF CACHE BOOL "" FORCE)
add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/gtest EXCLUDE_FROM_ALL)

file(GLOB SIMHOST_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/simhost/host*.cpp)
file(GLOB HARNESS_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/wine/harness/*.cpp)
add_library(harness STATIC ${SIMHOST_SOURCES} ${HARNESS_SOURCES})
target_include_directories(harness PUBLIC ${CMAKE_SOURCE_DIR}/simhost ${CMAKE_SOURCE_DIR}/simcam
                           ${CMAKE_SOURCE_DIR}/tests/wine/harness ${CMAKE_SOURCE_DIR}/src)
target_compile_options(harness PUBLIC ${WIN_DEFS} -msse2 -mfpmath=sse -ffp-contract=off)
target_link_libraries(harness PUBLIC gtest gmock version ole32 oleaut32 uuid comctl32 gdi32 user32 advapi32 kernel32)

# The plug-in's settings store with the folders below it (the host link,
# the texts and message boxes), for the store's white-box test.
file(GLOB STORE_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/store/*.cpp ${CMAKE_SOURCE_DIR}/src/ui/*.cpp
     ${CMAKE_SOURCE_DIR}/src/host/host_link.cpp)
add_library(webcam_store STATIC ${STORE_SOURCES})
target_include_directories(webcam_store PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_compile_options(webcam_store PRIVATE ${WIN_DEFS})
target_link_libraries(webcam_store PUBLIC ole32 oleaut32 advapi32 user32)

file(GLOB WINE_TESTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/wine/*_test.cpp)
foreach(src ${WINE_TESTS})
  get_filename_component(name ${src} NAME_WE)
  add_executable(${name} ${src})
  target_link_libraries(${name} PRIVATE harness gtest_main)
  if(name STREQUAL "store_whitebox_test")
    target_link_libraries(${name} PRIVATE webcam_store)
  endif()
  if(name STREQUAL "steady_picture_test" OR name STREQUAL "camera_layout_test")
    # The view's arithmetic, to say where each grid pixel must stand.
    target_sources(${name} PRIVATE ${CMAKE_SOURCE_DIR}/src/overlay/composed_logic.cpp)
  endif()
  target_link_options(${name} PRIVATE -static)
endforeach()
