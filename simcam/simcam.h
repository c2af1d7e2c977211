// The stand-in camera: our own avicap32.dll. Besides the two capture exports
// (capCreateCaptureWindowA, capGetDriverDescriptionA) it exports this control
// API, plain cdecl functions with undecorated names. Tests and the demo load
// it with LoadSimCamApi() below; that keeps the DLL loaded for the rest of the
// process, so the configuration survives a reload of webcam.dll.
//
// Defaults (SimCamReset): one driver at index 0 ("SimCam Driver 0", version
// "1.0"), a 640x480 24-bit format with no bytes after the header, a format
// dialog, dialogs that leave the format alone, no request failing (nor the
// format read alone), the format's own size reported, a uniform picture of RGB(32, 64, 96), machine position
// 0, 0, no position callback, and the workpiece seen at 0.1 mm a pixel, not
// turned, not mirrored, without noise or blur.
//
// The capture window answers WM_CAP_DRIVER_CONNECT, WM_CAP_DRIVER_DISCONNECT,
// WM_CAP_SET_PREVIEWRATE, WM_CAP_GET_VIDEOFORMAT, WM_CAP_DRIVER_GET_CAPS,
// WM_CAP_SET_SCALE, WM_CAP_GRAB_FRAME, WM_CAP_SET_CALLBACK_FRAME,
// WM_CAP_DLG_VIDEOFORMAT and WM_CAP_DLG_VIDEOSOURCE; any other capture
// message is logged and gets 0.
// A grab renders the picture at the format's size, hands it to the frame
// callback when one is set (a VIDEOHDR with the frame in the video format:
// 24 bits or, where asked, 32 or 16, bottom row first, the pixels the window shows) and, while the
// window is visible, shows it at the client origin before SendMessage
// returns; the client area right of and
// below the frame is black. A grab without a format fails. The format dialog fails when
// the driver has none.
#pragma once
#include <windows.h>

#include <cstdio>

// What a grab shows.
enum SimCamPicture {
  // Every pixel the configured colour.
  SimCamUniform = 0,
  // Eight vertical bars over the top three quarters, left to right white,
  // yellow, cyan, green, magenta, red, blue, black (bar = x * 8 / width);
  // below them black with a white 16x16 square at x = (frame index * 16) %
  // width, y = height * 3 / 4 + 8 (clipped at the frame's edges).
  SimCamTestPattern = 1,
  // The demo's workpiece seen through the view SimCamSetWorkpieceView sets
  // (by default 10 pixels per mm, centred on the machine's X/Y position,
  // Y up): an aluminium plate from X -60 to 140 mm and Y -40 to 90 mm on a
  // dark table, 8 mm holes on a 25 mm grid and a fiducial ring with a cross
  // at the origin. The plate has a fine grain of a few grey levels (brush
  // marks along X, value noise without a period) for the picture's shift
  // to be measured between the holes.
  SimCamWorkpiece = 2,
  // A grid whose every pixel tells where it is: red x & 0xFF, green
  // y & 0xFF, blue (x >> 8) * 16 + (y >> 8), the same in every frame.
  SimCamGrid = 3,
};

// How grabbed frames reach the frame callback (SimCamSetFrameDelivery).
enum SimCamFrameDelivery {
  SimCamDeliverFrames = 0,      // the shown pixels, 24 bits, as the format says
  SimCamDeliverUndrawable = 1,  // the format and the frames in a compression no codec knows ('ZZZZ')
  SimCamDeliverNothing = 2,     // the callback is kept but never called
  SimCamDeliver32Bits = 3,      // the format and the frames in 32 bits a pixel (blue, green, red, 0)
  SimCamDeliver16Bits = 4,      // the format and the frames in 16 bits a pixel (5 bits each of red, green, blue)
};

// What confirming the format dialog or the source dialog does to the format.
enum SimCamDialogEffect {
  SimCamDialogKeepsFormat = 0,
  SimCamDialogSetsFormat = 1,     // switches to the width/height/extra given
  SimCamDialogRemovesFormat = 2,  // the format-size request then gives 0
};

// One capture message as the capture window received it.
struct SimCamRequest {
  UINT message;
  WPARAM wParam;
  int lParamSet;        // lParam was non-zero
  LRESULT result;       // what the window answered
  HWND window;
  DWORD windowThread;   // the thread the window procedure ran on
  int fromOtherThread;  // sent by a thread other than the window's
};

typedef double(__cdecl* SimCamPositionCallback)(int dro);

extern "C" {
// Back to the defaults above; also clears the log, the counters and the
// connected driver.
void __cdecl SimCamReset(void);
// Bit n set: driver index n (0..9) has a description.
void __cdecl SimCamSetDrivers(unsigned mask);
// The video format: width x height, 24 bits, extraBytes after the 40-byte
// BITMAPINFOHEADER (extra byte k holds k & 0xFF).
void __cdecl SimCamSetFormat(int width, int height, int extraBytes);
// No format: the format-size request gives 0.
void __cdecl SimCamSetNoFormat(void);
// CAPDRIVERCAPS.fHasDlgVideoFormat.
void __cdecl SimCamSetFormatDialog(int present);
// What the two dialogs do when confirmed (SimCamDialogEffect).
void __cdecl SimCamSetDialogEffect(int effect, int width, int height, int extraBytes);
// Whether the capture message fails (answers 0).
void __cdecl SimCamSetFailing(UINT message, int fails);
// Whether the format read into a buffer fails (answers 0, copies nothing)
// while the size question still answers: a driver that reports a format
// but cannot hand it over.
void __cdecl SimCamSetFormatReadFails(int fails);
// The size the format-size request answers while a format exists, in place
// of the format's own (0 puts the own back): a driver that reports an absurd
// size. A read into a buffer still copies at most the format's bytes.
void __cdecl SimCamSetReportedFormatSize(LRESULT size);
// Whether capCreateCaptureWindowA fails (returns NULL).
void __cdecl SimCamSetCreateFails(int fails);
// The picture (SimCamPicture) and the colour of SimCamUniform.
void __cdecl SimCamSetPicture(int picture, COLORREF colour);
// The machine's X/Y position in mm for SimCamWorkpiece.
void __cdecl SimCamSetMachinePosition(double x, double y);
// How the camera sees the workpiece, as the plug-in's picture model says:
// frame pixel (x, y) (top row 0) shows, at its centre, the workpiece point
// machine position + s * (du cos r - v sin r, du sin r + v cos r), where
// du = x + 0.5 - width/2, dv = height/2 - (y + 0.5), v = dv (mirrored: -dv),
// s = mmPerPixel, r = rotationDeg. Then a box blur of `blur` pixels' radius
// (0 none), then noise of up to ±noiseLevels grey levels, the same on the
// three channels, fixed by the frame index and the pixel. Ignored unless
// mmPerPixel is within 0.0001..100 and |rotationDeg| at most 360; noise is
// held to 0..64 levels, blur to 0..16 pixels.
void __cdecl SimCamSetWorkpieceView(double mmPerPixel, double rotationDeg, int mirrored, int noiseLevels, int blur);
// When set, called with 800 (X) and 801 (Y) on each grab, before rendering;
// its answers replace the machine position. NULL removes it.
void __cdecl SimCamSetPositionCallback(SimCamPositionCallback callback);

// How grabbed frames reach the frame callback (SimCamFrameDelivery); the
// window shows every frame as usual whatever is chosen.
void __cdecl SimCamSetFrameDelivery(int delivery);

// The request log, in the order the messages arrived.
int __cdecl SimCamRequestCount(void);
int __cdecl SimCamGetRequest(int index, SimCamRequest* entry);  // 0 if out of range
void __cdecl SimCamClearRequests(void);
// Successful grabs since the reset, and the frame index of the last one
// (0 for the first; -1 before any).
LONG __cdecl SimCamGrabCount(void);
LONG __cdecl SimCamLastFrameIndex(void);
// The driver index of the last successful connect; -1 when none or after a
// disconnect.
int __cdecl SimCamConnectedDriver(void);
// The window made by the last successful capCreateCaptureWindowA.
HWND __cdecl SimCamLastWindow(void);
// The colour of the last grabbed frame at x, y (CLR_INVALID outside it or
// when there is none).
COLORREF __cdecl SimCamFramePixel(int x, int y);
}

// The control API resolved by name from the loaded avicap32.dll.
struct SimCamApi {
  HMODULE module;
  bool complete;  // every function below was found
  decltype(&SimCamReset) Reset;
  decltype(&SimCamSetDrivers) SetDrivers;
  decltype(&SimCamSetFormat) SetFormat;
  decltype(&SimCamSetNoFormat) SetNoFormat;
  decltype(&SimCamSetFormatDialog) SetFormatDialog;
  decltype(&SimCamSetDialogEffect) SetDialogEffect;
  decltype(&SimCamSetFailing) SetFailing;
  decltype(&SimCamSetFormatReadFails) SetFormatReadFails;
  decltype(&SimCamSetReportedFormatSize) SetReportedFormatSize;
  decltype(&SimCamSetCreateFails) SetCreateFails;
  decltype(&SimCamSetPicture) SetPicture;
  decltype(&SimCamSetMachinePosition) SetMachinePosition;
  decltype(&SimCamSetPositionCallback) SetPositionCallback;
  decltype(&SimCamRequestCount) RequestCount;
  decltype(&SimCamGetRequest) GetRequest;
  decltype(&SimCamClearRequests) ClearRequests;
  decltype(&SimCamGrabCount) GrabCount;
  decltype(&SimCamLastFrameIndex) LastFrameIndex;
  decltype(&SimCamConnectedDriver) ConnectedDriver;
  decltype(&SimCamLastWindow) LastWindow;
  decltype(&SimCamFramePixel) FramePixel;
  decltype(&SimCamSetFrameDelivery) SetFrameDelivery;
  decltype(&SimCamSetWorkpieceView) SetWorkpieceView;
};

template <typename F>
inline bool ResolveSimCamFunction(HMODULE module, const char* name, F* target) {
  *target = reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module, name)));
  return *target != nullptr;
}

// Loads avicap32.dll (ours, through the avicap32=n override) and resolves the
// control API. complete is false when the DLL or any function is missing, for
// example when Wine's own avicap32 was loaded.
inline SimCamApi LoadSimCamApi() {
  SimCamApi api = {};
  api.module = LoadLibraryA("avicap32.dll");
  if (!api.module) return api;
  bool ok = true;
  ok &= ResolveSimCamFunction(api.module, "SimCamReset", &api.Reset);
  ok &= ResolveSimCamFunction(api.module, "SimCamSetDrivers", &api.SetDrivers);
  ok &= ResolveSimCamFunction(api.module, "SimCamSetFormat", &api.SetFormat);
  ok &= ResolveSimCamFunction(api.module, "SimCamSetNoFormat", &api.SetNoFormat);
  ok &= ResolveSimCamFunction(api.module, "SimCamSetFormatDialog", &api.SetFormatDialog);
  ok &= ResolveSimCamFunction(api.module, "SimCamSetDialogEffect", &api.SetDialogEffect);
  ok &= ResolveSimCamFunction(api.module, "SimCamSetFailing", &api.SetFailing);
  ok &= ResolveSimCamFunction(api.module, "SimCamSetFormatReadFails", &api.SetFormatReadFails);
  ok &= ResolveSimCamFunction(api.module, "SimCamSetReportedFormatSize", &api.SetReportedFormatSize);
  ok &= ResolveSimCamFunction(api.module, "SimCamSetCreateFails", &api.SetCreateFails);
  ok &= ResolveSimCamFunction(api.module, "SimCamSetPicture", &api.SetPicture);
  ok &= ResolveSimCamFunction(api.module, "SimCamSetMachinePosition", &api.SetMachinePosition);
  ok &= ResolveSimCamFunction(api.module, "SimCamSetPositionCallback", &api.SetPositionCallback);
  ok &= ResolveSimCamFunction(api.module, "SimCamRequestCount", &api.RequestCount);
  ok &= ResolveSimCamFunction(api.module, "SimCamGetRequest", &api.GetRequest);
  ok &= ResolveSimCamFunction(api.module, "SimCamClearRequests", &api.ClearRequests);
  ok &= ResolveSimCamFunction(api.module, "SimCamGrabCount", &api.GrabCount);
  ok &= ResolveSimCamFunction(api.module, "SimCamLastFrameIndex", &api.LastFrameIndex);
  ok &= ResolveSimCamFunction(api.module, "SimCamConnectedDriver", &api.ConnectedDriver);
  ok &= ResolveSimCamFunction(api.module, "SimCamLastWindow", &api.LastWindow);
  ok &= ResolveSimCamFunction(api.module, "SimCamFramePixel", &api.FramePixel);
  ok &= ResolveSimCamFunction(api.module, "SimCamSetFrameDelivery", &api.SetFrameDelivery);
  ok &= ResolveSimCamFunction(api.module, "SimCamSetWorkpieceView", &api.SetWorkpieceView);
  api.complete = ok;
  return api;
}

// For the programs that run on the stand-in camera: the API loaded and reset
// to the defaults, showing the test pattern; false, with the reason on
// stderr, when our avicap32.dll is not the one loaded.
inline bool LoadTestPatternCamera(SimCamApi* api) {
  *api = LoadSimCamApi();
  if (!api->complete) {
    fprintf(stderr, "the stand-in avicap32.dll is not loaded (WINEDLLOVERRIDES=avicap32=n,b?)\n");
    return false;
  }
  api->Reset();
  api->SetPicture(SimCamTestPattern, 0);
  return true;
}
