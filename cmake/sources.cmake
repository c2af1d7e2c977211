# Pure logic: no windows.h, built into webcam.dll and natively for the
# unit tests. Everything else under src/ is Win32 code of the DLL only.
set(WEBCAM_PURE_SOURCES
  src/camera/update_tick.cpp
  src/plugin/display_name.cpp
  src/host/com_error_text.cpp
  src/store/settings.cpp
  src/ui/texts.cpp
  src/store/setting_bindings.cpp
  src/store/profile_names.cpp
  src/overlay/readout_text.cpp
  src/overlay/overlay_geometry.cpp
  src/camera/camera_logic.cpp
  src/camera/overlay_control_logic.cpp
  src/camera/offset_move_logic.cpp
  src/camera/picture_logic.cpp
  src/camera/offset_registration_logic.cpp
  src/camera/measuring_logic.cpp
  src/camera/calibration_run_logic.cpp
  src/camera/measure_tool_logic.cpp
  src/camera/open_question.cpp
  src/overlay/composed_logic.cpp
  src/settings_dialog/settings_entry.cpp
  src/vision/grey_image.cpp
  src/vision/fft.cpp
  src/vision/shift.cpp
  src/vision/calibration.cpp
  src/vision/picture_calibration.cpp
)
list(TRANSFORM WEBCAM_PURE_SOURCES PREPEND ${CMAKE_SOURCE_DIR}/)

# Single-precision overlay geometry must give the same pixels natively and in
# the DLL: SSE arithmetic everywhere, no fused multiply-add.
set(WEBCAM_FP_FLAGS -ffp-contract=off)
