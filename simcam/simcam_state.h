// What the stand-in camera's control API configures and the capture window
// reads and records. One instance per process, guarded by State.lock: the
// capture window's thread and a test's other threads may meet here.
#pragma once
#include <windows.h>
#include <vfw.h>

#include <cstdint>
#include <vector>

#include "simcam.h"

constexpr int DriverIndexCount = 10;
constexpr int CaptureMessageCount = WM_CAP_END - WM_CAP_START + 1;

// The last grabbed frame of one capture window in the video format (24, 32
// or 16 bits, bottom row first, rows padded to four bytes): what the window shows
// and hands to the frame callback the window's user set
// (WM_CAP_SET_CALLBACK_FRAME). Kept from grab to grab, as a driver keeps
// its buffers.
struct CaptureFrame {
  std::vector<unsigned char> bits;
  int width = 0;
  int height = 0;
  int bitCount = 24;
  CAPVIDEOCALLBACK frameCallback = nullptr;
};

struct SimCamState {
  CRITICAL_SECTION lock;
  HINSTANCE instance;

  unsigned driverMask;
  bool hasFormat;
  int formatWidth;
  int formatHeight;
  int formatExtraBytes;
  bool formatDialog;
  int dialogEffect;
  int dialogWidth;
  int dialogHeight;
  int dialogExtraBytes;
  bool failing[CaptureMessageCount];
  bool formatReadFails;
  LRESULT reportedFormatSize;  // 0: the format's own
  bool createFails;
  int picture;
  COLORREF colour;
  double machineX;
  double machineY;
  double viewMmPerPixel;
  double viewRotationDeg;
  bool viewMirrored;
  int viewNoiseLevels;
  int viewBlur;
  SimCamPositionCallback positionCallback;
  int frameDelivery;

  std::vector<SimCamRequest> log;
  LONG grabCount;
  LONG lastFrameIndex;
  int connectedDriver;
  HWND lastWindow;
  const CaptureFrame* lastFrame;  // of the window that grabbed last
};

extern SimCamState State;

// Holds State.lock for one scope.
struct StateLock {
  StateLock() { EnterCriticalSection(&State.lock); }
  ~StateLock() { LeaveCriticalSection(&State.lock); }
  StateLock(const StateLock&) = delete;
  StateLock& operator=(const StateLock&) = delete;
};

// The defaults; the caller holds the lock.
void ResetStateLocked();
// The bits a pixel of the frames; the caller holds the lock.
int FrameBitCountLocked();
// The current video format (header and extra bytes); empty when there is none.
std::vector<unsigned char> CurrentFormatLocked();
void RegisterCaptureClass();
void UnregisterCaptureClass();
