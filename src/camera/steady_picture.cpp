// The composed picture in the camera window. The capture window stays where
// it is and receives the same requests, hidden; the driver hands each
// grabbed frame to the frame callback, the overlay painter composes it
// (overlay/composed_display.*) and puts it into the picture window, a
// child of the camera window at the capture window's client area.
#include "camera/steady_picture.h"

#include <vfw.h>

#include <cstdio>
#include <vector>

#include "camera/camera_ids.h"
#include "camera/capture.h"
#include "overlay/composed_display.h"
#include "overlay/composed_logic.h"
#include "overlay/overlay.h"
#include "store/registry.h"
#include "store/settings.h"
#include "ui/messages.h"
#include "ui/texts.h"

namespace {

const char PictureWindowClass[] = "WebCamSteadyPicture";
HWND pictureWindow = nullptr;  // host's thread only
HWND ownerWindow = nullptr;    // the camera window the failures are posted to
volatile LONG failurePosted = 0;
volatile LONG pictureShown = 0;
volatile LONG firstFramePosted = 0;  // the picture window stands in for the capture window
// Set when the camera stopped handing its frames over: the window shows the
// capture window's display until it is opened again or the operator picks
// the steady picture or a zoom again; the stored choice stays.
bool heldOff = false;

// The operator dragged the picture's edge (or the layout sized it): the
// hidden capture window follows, so that everything reading its rectangle
// (the layout, the remembered positions, the interrupted-crosshair box, the
// overlay's area) sees the picture's; the view is composed anew.
void OnPictureWindowSized(HWND window) {
  HWND parent = GetParent(window);
  if (CaptureWindow && IsWindow(CaptureWindow)) {
    RECT r;
    GetWindowRect(window, &r);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    SetWindowPos(CaptureWindow, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  }
  if (pictureShown) DrawOverlay(WebCamSettings.ShowCoords != 0);
  PostMessageA(parent, WM_STEADY_PICTURE, SteadyPictureSized, 0);
}

LRESULT CALLBACK PictureWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_ERASEBKGND:
      return 1;
    case WM_SIZE:
      if (window == pictureWindow) OnPictureWindowSized(window);
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(window, &paint);
      // Passes compose only what is on the screen; an uncovered part is
      // composed now, with the overlay, rather than shown stale.
      if (!PaintComposedDisplay(dc, paint.rcPaint)) {
        DrawOverlay(WebCamSettings.ShowCoords != 0);
        PaintComposedDisplay(dc, paint.rcPaint);
      }
      EndPaint(window, &paint);
      return 0;
    }
  }
  // A right click becomes WM_CONTEXTMENU, which a child hands to its
  // parent: the camera window's menu, as over the capture window.
  return DefWindowProcA(window, message, wParam, lParam);
}

void PostFailure(WPARAM failure) {
  if (InterlockedExchange(&failurePosted, 1) == 0 && ownerWindow) PostMessageA(ownerWindow, WM_STEADY_PICTURE, failure, 0);
}

// Inside each grab, on the host's thread, which answers it.
LRESULT CALLBACK OnSteadyFrame(HWND, LPVIDEOHDR header) {
  if (!header || !header->lpData) return TRUE;
  DWORD used = DeliveredFrameBytes(*header);
  if (DrawDeliveredFrame(header->lpData, used) == FrameDrawing::NotDrawn) PostFailure(SteadyFrameNotDrawn);
  return TRUE;
}

// The capture window's rectangle in the camera window's client coordinates:
// the picture window has the same sizing border, so its client area is the
// capture window's.
RECT CaptureRectInParent(HWND cameraWindow) {
  RECT r = {};
  GetWindowRect(CaptureWindow, &r);
  MapWindowPoints(nullptr, cameraWindow, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

bool MakePictureWindow(HWND cameraWindow) {
  HINSTANCE instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(cameraWindow, GWLP_HINSTANCE));
  WNDCLASSA wc = {};
  wc.lpfnWndProc = PictureWindowProc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.lpszClassName = PictureWindowClass;
  if (!RegisterClassA(&wc) && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return false;
  RECT r = CaptureRectInParent(cameraWindow);
  pictureWindow = CreateWindowExA(0, PictureWindowClass, "", WS_CHILD | WS_CLIPSIBLINGS | WS_THICKFRAME, r.left, r.top,
                                  r.right - r.left, r.bottom - r.top, cameraWindow,
                                  reinterpret_cast<HMENU>(IDC_PICTURE_WINDOW), instance, nullptr);
  return pictureWindow != nullptr;
}

void DestroyPictureWindow() {
  HWND window = pictureWindow;
  // Its WM_SIZE no longer moves the capture window.
  pictureWindow = nullptr;
  if (window && IsWindow(window)) {
    HINSTANCE instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(window, GWLP_HINSTANCE));
    DestroyWindow(window);
    UnregisterClassA(PictureWindowClass, instance);
  }
}

// Back to the capture window's display: the callback off, the composition
// stopped (a pass composing finishes first), the capture window shown.
void StopSteady() {
  const bool wasOn = pictureWindow != nullptr;
  InterlockedExchange(&pictureShown, 0);
  if (CaptureWindow && IsWindow(CaptureWindow)) SendMessageA(CaptureWindow, WM_CAP_SET_CALLBACK_FRAME, 0, 0);
  StopComposedDisplay();
  DestroyPictureWindow();
  if (wasOn && CaptureWindow && IsWindow(CaptureWindow)) {
    // Its frame is painted at once, so that the overlay drawn next stays.
    ShowWindow(CaptureWindow, SW_SHOWNA);
    UpdateWindow(CaptureWindow);
  }
}

// The first composed frame: the picture window takes the capture window's
// place on the screen.
void ShowPictureWindow() {
  if (!pictureWindow || !CaptureWindow) return;
  DrawOverlay(WebCamSettings.ShowCoords != 0);
  // Below the controls, which a picture too wide for the screen has beside
  // it or, at the work area's edge, over its right part.
  SetWindowPos(pictureWindow, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW | SWP_NOACTIVATE);
  ShowWindow(CaptureWindow, SW_HIDE);
  // The camera window repaints what the capture window uncovered, the
  // picture window over it, now rather than on a later pass's screen.
  UpdateWindow(GetParent(pictureWindow));
  InterlockedExchange(&pictureShown, 1);
}

// The composed picture, started. The capture window is hidden once the
// first frame is composed, so that the window never shows an empty picture.
SteadyFailure StartSteady(HWND cameraWindow) {
  HWND capture = CaptureWindow;
  std::vector<unsigned char> format = QueryVideoFormat(capture);
  if (format.empty() || !MakePictureWindow(cameraWindow)) {
    DestroyPictureWindow();
    return format.empty() ? SteadyNoFrames : SteadyNoMemory;
  }
  ComposedStart started =
      StartComposedDisplay(pictureWindow, format.data(), format.size(), EffectiveZoom(WebCamSettings.PictureZoom));
  if (started != ComposedStart::Started) {
    DestroyPictureWindow();
    return started == ComposedStart::NoDrawDib ? SteadyFrameNotDrawn : SteadyNoMemory;
  }
  ownerWindow = cameraWindow;
  InterlockedExchange(&failurePosted, 0);
  InterlockedExchange(&firstFramePosted, 0);
  if (!SendMessageA(capture, WM_CAP_SET_CALLBACK_FRAME, 0, LPARAM(OnSteadyFrame))) {
    StopSteady();
    return SteadyNoFrames;
  }
  // One frame at once, so that the picture stands without waiting for the
  // next tick. Until a frame has been composed the capture window's display
  // stays: the window never shows an empty picture.
  const LONG before = ComposedFrameCount();
  SendMessageA(capture, WM_CAP_GRAB_FRAME, 0, 0);
  if (ComposedFrameCount() != before) ShowPictureWindow();
  return SteadyFailure(0);
}

// What went wrong, after what was not done.
void ShowSteadyFailureBox(WPARAM failure) {
  TextId why = failure == SteadyFrameNotDrawn ? TxtPictureNotDrawn
               : failure == SteadyNoFrames    ? TxtCameraDeliversNoFrames
                                              : TxtPictureNoMemory;
  char text[512];
  snprintf(text, sizeof text, "%s\n%s", Text(failure == SteadyNoFrames ? TxtSteadyPictureOffThisOpening : TxtSteadyPictureOff),
           Text(why));
  ShowCaptureErrorBox(text);
}

// The composed picture could not go on or could not start: the window
// shows the capture window's display. Frames that did not come (a camera
// that starts slowly, a hiccup on its cable) hold it off for this opening
// only; the stored choice stays for the next. A picture that cannot be
// drawn or made switches both settings off (stored), so that the menu
// shows what the window does and the next opening does not fail in the
// same way again unasked.
void GiveUp(WPARAM failure) {
  StopSteady();
  if (failure == SteadyNoFrames) {
    heldOff = true;
  } else {
    WebCamSettings.SteadyPicture = 0;
    WebCamSettings.PictureZoom = 1;
    SaveOptionalSetting(SettingSteadyPicture);
    SaveOptionalSetting(SettingPictureZoom);
  }
  DrawOverlay(false);
  ShowSteadyFailureBox(failure);
}

}  // namespace

void ApplyPictureDisplay(HWND cameraWindow) {
  const bool wanted = !heldOff && ComposedPictureWanted(WebCamSettings.SteadyPicture, WebCamSettings.PictureZoom);
  const bool on = pictureWindow != nullptr;
  if (!CaptureWindow || !IsWindow(CaptureWindow)) return;
  if (wanted && !on) {
    SteadyFailure failed = StartSteady(cameraWindow);
    if (failed) GiveUp(failed);
  } else if (!wanted && on) {
    StopSteady();
    DrawOverlay(WebCamSettings.ShowCoords != 0);
  } else if (wanted) {
    SetComposedZoom(EffectiveZoom(WebCamSettings.PictureZoom));
    DrawOverlay(WebCamSettings.ShowCoords != 0);
  }
}

bool PausePictureDisplay() {
  if (!pictureWindow) return false;
  StopSteady();
  return true;
}

void EndSteadyPicture() {
  if (pictureWindow) StopSteady();
  ownerWindow = nullptr;
  heldOff = false;
}

HWND SteadyPictureWindow() { return pictureWindow; }

bool PictureDisplayHeldOff() { return heldOff; }

void OnSteadyPictureCommand(HWND cameraWindow) {
  // Held off, the item shows the capture window's display: picking it asks
  // for the steady picture again.
  WebCamSettings.SteadyPicture = WebCamSettings.SteadyPicture && !heldOff ? 0 : 1;
  heldOff = false;
  SaveOptionalSetting(SettingSteadyPicture);
  ApplyPictureDisplay(cameraWindow);
}

void OnZoomCommand(HWND cameraWindow, int zoom) {
  WebCamSettings.PictureZoom = zoom;
  heldOff = false;
  SaveOptionalSetting(SettingPictureZoom);
  ApplyPictureDisplay(cameraWindow);
}

void OnSteadyPictureMessage(WPARAM what) {
  // Only while it is on: a failure posted twice says so once.
  if (!pictureWindow || what == SteadyPictureSized) return;
  if (what == SteadyFirstFrame) {
    if (!pictureShown) ShowPictureWindow();
    return;
  }
  GiveUp(what);
}

LONG SteadyFramesBeforeGrab() { return ComposedFrameCount(); }

void SteadyAfterGrab(LONG before) {
  if (NoteComposedGrab(before)) {
    PostFailure(SteadyNoFrames);
  } else if (!pictureShown && ComposedFrameCount() != before && ownerWindow &&
             InterlockedExchange(&firstFramePosted, 1) == 0) {
    PostMessageA(ownerWindow, WM_STEADY_PICTURE, SteadyFirstFrame, 0);
  }
}
