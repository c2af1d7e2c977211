// The capture driver behind the picture. The picture is never a live
// preview: the capture window shows the one frame last grabbed, at the
// opening, after the format dialog and on every refresh pass.
#include "camera/capture.h"

#include <cstdlib>

#include "camera/camera_ids.h"
#include "camera/camera_logic.h"
#include "host/host_link.h"
#include "overlay/overlay.h"
#include "store/settings.h"
#include "ui/messages.h"
#include "ui/texts.h"

static HWND captureWindow = nullptr;
const HWND& CaptureWindow = captureWindow;
volatile LONG DriverConnected = 0;
CAPDRIVERCAPS DriverCaps = {};
int ReportCaptureErrors = 1;

// Filled by capGetDriverDescriptionA for each driver index.
static char DriverName[128];
static char DriverVersion[128];

static const int DriverIndexCount = 10;
// The picture's size before the first format read, when the host's main
// window is not there to lend its client size.
static const int FallbackCaptureWidth = 640;
static const int FallbackCaptureHeight = 480;

// A failed capture request, reported only while ReportCaptureErrors is set.
static void ReportCaptureError(const char* text) {
  if (ReportCaptureErrors) ShowCaptureErrorBox(text);
}

// A request to the capture window; with no capture window it fails.
static LRESULT CaptureRequest(UINT message, WPARAM wParam, LPARAM lParam) {
  HWND capture = CaptureWindow;
  if (!capture || !IsWindow(capture)) return 0;
  return SendMessageA(capture, message, wParam, lParam);
}

// The video format as the driver reports it: a buffer of the reported size,
// which begins with a BITMAPINFOHEADER. Only its width and height are used.
struct VideoFormatRead {
  bool read;
  LONG width, height;
};

static_assert(sizeof(BITMAPINFOHEADER) == VideoFormatHeaderBytes, "the header the size is judged by");

// Reads the format into a buffer of `size` bytes and frees it again. A size
// too small for the header is a failed read: the header's fields would lie
// outside the buffer. So is a size larger than any format
// (JudgeVideoFormatSize): it is never allocated.
static VideoFormatRead ReadVideoFormat(LRESULT size) {
  VideoFormatRead format = {false, 0, 0};
  if (JudgeVideoFormatSize(size) != VideoFormatSize::Readable) return format;
  void* buffer = calloc(1, size_t(size));
  if (!buffer) return format;
  LRESULT got = CaptureRequest(WM_CAP_GET_VIDEOFORMAT, WPARAM(size), LPARAM(buffer));
  if (got >= LRESULT(sizeof(BITMAPINFOHEADER))) {
    const BITMAPINFOHEADER* header = static_cast<const BITMAPINFOHEADER*>(buffer);
    format.read = true;
    format.width = header->biWidth;
    format.height = header->biHeight;
  }
  free(buffer);
  return format;
}

// The picture's rectangle and the picture-size read-outs.
static void ShowPictureSize(HWND cameraWindow, LONG width, LONG height) {
  SetPictureRect(width, height);
  char text[CameraTextSize];
  FormatInteger(text, width);
  SetDlgItemTextA(cameraWindow, IDC_PICTURE_WIDTH, text);
  FormatInteger(text, height);
  SetDlgItemTextA(cameraWindow, IDC_PICTURE_HEIGHT, text);
}

// The capture window at the camera window's client origin, sized to the
// picture.
static void PlaceCaptureWindowAtOrigin(LONG width, LONG height) {
  SetWindowPos(CaptureWindow, nullptr, 0, 0, width, height, SWP_NOZORDER | SWP_SHOWWINDOW);
}

void DestroyCaptureWindow() {
  HWND capture = captureWindow;
  if (capture && IsWindow(capture)) DestroyWindow(capture);
  captureWindow = nullptr;
}

void ForgetCaptureWindow() { captureWindow = nullptr; }

void ResetCaptureState() {
  captureWindow = nullptr;
  InterlockedExchange(&DriverConnected, 0);
  DriverCaps = CAPDRIVERCAPS();
  ReportCaptureErrors = 1;
}

// Creates the capture window at the camera window's client origin, as large
// as the host's main window's client area until the format is known.
static void CreateCaptureWindow(HWND cameraWindow) {
  int width = FallbackCaptureWidth;
  int height = FallbackCaptureHeight;
  RECT host;
  if (HostMainWindow && GetClientRect(HostMainWindow, &host)) {
    width = host.right - host.left;
    height = host.bottom - host.top;
  }
  HWND capture = capCreateCaptureWindowA("Camera", WS_CHILD | WS_VISIBLE | WS_THICKFRAME, 0, 0, width, height,
                                         cameraWindow, IDC_CAPTURE_WINDOW);
  if (!capture) ReportCaptureError("Error capCreateCaptureWindow");
  captureWindow = capture;
  AttachOverlayTarget(capture, cameraWindow);
}

// Connects every driver index that has a description, in ascending order.
// Returns how many drivers were found.
static int ConnectDrivers() {
  int found = 0;
  for (WORD index = 0; index < DriverIndexCount; ++index) {
    if (!capGetDriverDescriptionA(index, DriverName, sizeof DriverName, DriverVersion, sizeof DriverVersion))
      continue;
    if (DriverName[0] == '\0') continue;
    ++found;
    // The connect is sent even without a capture window; it then fails.
    if (SendMessageA(CaptureWindow, WM_CAP_DRIVER_CONNECT, index, 0))
      InterlockedExchange(&DriverConnected, 1);
    else
      ReportCaptureError("Error WM_CAPDRIVER_CONNECT");
    if (!CaptureRequest(WM_CAP_SET_PREVIEWRATE, 1, 0)) ReportCaptureError("capPreviewRate");
  }
  return found;
}

bool SetUpCapture(HWND cameraWindow) {
  CreateCaptureWindow(cameraWindow);

  int drivers = ConnectDrivers();
  if (drivers == 0) {
    ShowCaptureErrorBox(Text(TxtNoCameraDriver));
    return false;
  }
  if (drivers > 1) CaptureRequest(WM_CAP_DLG_VIDEOSOURCE, 0, 0);

  LRESULT size = CaptureRequest(WM_CAP_GET_VIDEOFORMAT, 0, 0);
  if (size == 0) {
    ShowSystemErrorBox(Text(TxtNoCamera));
    return false;
  }
  VideoFormatRead format = ReadVideoFormat(size);
  if (format.read) {
    SetWindowPos(CaptureWindow, nullptr, 0, 0, format.width, format.height, SWP_NOMOVE | SWP_SHOWWINDOW);
    if (!WebCamSettings.RememberWindowPos) {
      RaiseSmallPreviewSize(WebCamSettings.ViewWndWidth, WebCamSettings.ViewWndHeight);
      PlaceCaptureWindowAtOrigin(format.width, format.height);
    }
    ShowPictureSize(cameraWindow, format.width, format.height);
  } else {
    ReportCaptureError("Error capGetVideoFormat");
  }

  CAPDRIVERCAPS caps = {};
  if (CaptureRequest(WM_CAP_DRIVER_GET_CAPS, sizeof caps, LPARAM(&caps)))
    DriverCaps = caps;
  else
    ReportCaptureError("Error capDriverGetCaps");
  CaptureRequest(WM_CAP_SET_SCALE, FALSE, 0);
  if (!CaptureRequest(WM_CAP_GRAB_FRAME, 0, 0)) ReportCaptureError("Error capGrabFrame");
  return true;
}

void OnVideoFormatButton(HWND cameraWindow) {
  if (!DriverCaps.fHasDlgVideoFormat) return;
  if (!CaptureRequest(WM_CAP_DLG_VIDEOFORMAT, 0, 0)) ReportCaptureError("Error capDlgVideoFormat");
  LRESULT size = CaptureRequest(WM_CAP_GET_VIDEOFORMAT, 0, 0);
  const VideoFormatSize judged = JudgeVideoFormatSize(size);
  if (judged == VideoFormatSize::Missing || judged == VideoFormatSize::TooLarge)
    ReportCaptureError("Error capGetVideoFormat");
  VideoFormatRead format = ReadVideoFormat(size);
  if (format.read) {
    PlaceCaptureWindowAtOrigin(format.width, format.height);
    ShowPictureSize(cameraWindow, format.width, format.height);
  }
  if (!CaptureRequest(WM_CAP_GRAB_FRAME, 0, 0)) ReportCaptureError("Error capGrabFrame");
}

bool OnVideoSourceButton(HWND cameraWindow) {
  if (!CaptureRequest(WM_CAP_DLG_VIDEOSOURCE, 0, 0)) ReportCaptureError("Error capDlgVideoSource");
  LRESULT size = CaptureRequest(WM_CAP_GET_VIDEOFORMAT, 0, 0);
  if (size == 0) {
    ShowSystemErrorBox(Text(TxtNoCamera));
    return false;
  }
  VideoFormatRead format = ReadVideoFormat(size);
  if (!format.read) {
    ReportCaptureError("Error capGetVideoFormat");
    return true;
  }
  ShowPictureSize(cameraWindow, format.width, format.height);
  PlaceCaptureWindowAtOrigin(format.width, format.height);
  return true;
}

std::vector<unsigned char> QueryVideoFormat(HWND capture) {
  std::vector<unsigned char> format;
  LRESULT size = SendMessageA(capture, WM_CAP_GET_VIDEOFORMAT, 0, 0);
  if (JudgeVideoFormatSize(size) != VideoFormatSize::Readable) return format;
  format.resize(size_t(size));
  LRESULT got = SendMessageA(capture, WM_CAP_GET_VIDEOFORMAT, WPARAM(size), LPARAM(format.data()));
  if (got < LRESULT(sizeof(BITMAPINFOHEADER))) format.clear();
  return format;
}

DWORD DeliveredFrameBytes(const VIDEOHDR& header) {
  DWORD used = header.dwBytesUsed ? header.dwBytesUsed : header.dwBufferLength;
  if (header.dwBufferLength && used > header.dwBufferLength) used = header.dwBufferLength;
  return used;
}
