# webcam.dll and what runs beside it under Wine: the stand-in camera
# (avicap32.dll), the stand-in host library, the demo and the benchmark.
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${WEBCAM_BIN_DIR})
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${WEBCAM_BIN_DIR})

# Windows XP SP3 and later.
set(WIN_DEFS -D_WIN32_WINNT=0x0501 -DWINVER=0x0501 -D_WIN32_IE=0x0600 -DSTRICT)
set(WIN_CFLAGS ${WIN_DEFS} -msse2 -mfpmath=sse ${WEBCAM_FP_FLAGS} -Wall -Wextra -Wno-cast-function-type)
set(WIN_LFLAGS -static -static-libgcc -static-libstdc++
    -Wl,--subsystem,windows:5.01,--major-os-version,5,--minor-os-version,1)

# --- type library: widl turns the IDL into velk.tlb, windres embeds it.
set(TLB ${CMAKE_BINARY_DIR}/velk.tlb)
add_custom_command(OUTPUT ${TLB}
  COMMAND i686-w64-mingw32-widl --win32 -t -L /usr/lib/i386-linux-gnu/wine/i386-windows
          -o ${TLB} ${CMAKE_SOURCE_DIR}/src/resources/velk.idl
  DEPENDS ${CMAKE_SOURCE_DIR}/src/resources/velk.idl)
add_custom_target(typelib DEPENDS ${TLB})

# --- webcam.dll
file(GLOB_RECURSE PLUGIN_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/*.cpp)
file(GLOB RC_INPUTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/src/resources/*)
add_library(webcam SHARED ${PLUGIN_SOURCES}
            ${CMAKE_SOURCE_DIR}/src/resources/webcam.rc
            ${CMAKE_SOURCE_DIR}/src/resources/webcam.def)
add_dependencies(webcam typelib)
set_target_properties(webcam PROPERTIES PREFIX "" OUTPUT_NAME webcam)
set_source_files_properties(${CMAKE_SOURCE_DIR}/src/resources/webcam.rc PROPERTIES
  OBJECT_DEPENDS "${TLB};${RC_INPUTS}")
target_include_directories(webcam PRIVATE ${CMAKE_SOURCE_DIR}/src ${CMAKE_BINARY_DIR})
target_compile_options(webcam PRIVATE $<$<COMPILE_LANGUAGE:CXX>:${WIN_CFLAGS}>)
target_compile_definitions(webcam PRIVATE $<$<COMPILE_LANGUAGE:RC>:RC_INVOKED>)
target_link_options(webcam PRIVATE ${WIN_LFLAGS} -Wl,--enable-stdcall-fixup)
target_link_libraries(webcam PRIVATE avicap32 comdlg32 comctl32 ole32 oleaut32 uuid
                      ws2_32 advapi32 gdi32 user32 kernel32)

# --- the stand-in camera, our own avicap32.dll (never shipped)
file(GLOB SIMCAM_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/simcam/*.cpp)
if(SIMCAM_SOURCES AND EXISTS ${CMAKE_SOURCE_DIR}/simcam/avicap32.def)
  add_library(simcam SHARED ${SIMCAM_SOURCES} ${CMAKE_SOURCE_DIR}/simcam/avicap32.def)
  set_target_properties(simcam PROPERTIES PREFIX "" OUTPUT_NAME avicap32)
  target_compile_options(simcam PRIVATE ${WIN_CFLAGS})
  target_link_options(simcam PRIVATE ${WIN_LFLAGS} -Wl,--enable-stdcall-fixup)
  target_link_libraries(simcam PRIVATE gdi32 user32 kernel32)
endif()

# --- the stand-in host and the programs built on it
file(GLOB SIMHOST_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/simhost/host*.cpp)
add_library(simhost STATIC ${SIMHOST_SOURCES})
target_include_directories(simhost PUBLIC ${CMAKE_SOURCE_DIR}/simhost ${CMAKE_SOURCE_DIR}/simcam
                           ${CMAKE_SOURCE_DIR}/src)  # the dialogs' id headers
target_compile_options(simhost PUBLIC ${WIN_CFLAGS})
target_link_libraries(simhost PUBLIC ole32 oleaut32 uuid gdi32 user32 advapi32 kernel32)

add_executable(demo WIN32 ${CMAKE_SOURCE_DIR}/simhost/demo.cpp)
target_link_libraries(demo PRIVATE simhost)
target_link_options(demo PRIVATE ${WIN_LFLAGS})

if(EXISTS ${CMAKE_SOURCE_DIR}/simhost/bench.cpp)
  add_executable(bench ${CMAKE_SOURCE_DIR}/simhost/bench.cpp)
  target_link_libraries(bench PRIVATE simhost)
  target_link_options(bench PRIVATE -static -static-libgcc -static-libstdc++)
endif()

# The soak and fault run: the value names of the settings come from the
# store's binding table itself.
add_executable(soak ${CMAKE_SOURCE_DIR}/simhost/soak.cpp
               ${CMAKE_SOURCE_DIR}/src/store/setting_bindings.cpp ${CMAKE_SOURCE_DIR}/src/store/settings.cpp)
target_include_directories(soak PRIVATE ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(soak PRIVATE simhost comctl32)
target_link_options(soak PRIVATE -static -static-libgcc -static-libstdc++)

# CPU time of the camera window against a bare capture window (scripts/cpu.sh).
add_executable(bench_cpu ${CMAKE_SOURCE_DIR}/simhost/bench_cpu.cpp)
target_link_libraries(bench_cpu PRIVATE simhost avicap32)
target_link_options(bench_cpu PRIVATE -static -static-libgcc -static-libstdc++)

# A minimal DLL with webcam.dll's compiler, flags and static runtime: the
# soak run's measure of what a load and unload costs by itself.
add_library(runtime_probe SHARED ${CMAKE_SOURCE_DIR}/simhost/runtime_probe.cpp)
set_target_properties(runtime_probe PROPERTIES PREFIX "")
target_compile_options(runtime_probe PRIVATE ${WIN_CFLAGS})
target_link_options(runtime_probe PRIVATE ${WIN_LFLAGS})
add_dependencies(soak runtime_probe)
