// The camera window: a modeless dialog owned by the host's main window. Its
// dialog procedure only dispatches; the capture driver lives in capture.cpp,
// the overlay controls in overlay_controls.cpp, the offset move in
// offset_move.cpp, the context menu in context_menu.cpp, the offset's
// registration in offset_registration.cpp and the picture commands in
// picture_commands.cpp.
#include "camera/camera_window.h"

#include <richedit.h>

#include "camera/camera_ids.h"
#include "camera/camera_logic.h"
#include "camera/capture.h"
#include "camera/context_menu.h"
#include "camera/measure_tool.h"
#include "camera/move_here.h"
#include "camera/offset_move.h"
#include "camera/offset_registration.h"
#include "camera/overlay_controls.h"
#include "camera/picture_calibration_run.h"
#include "camera/picture_commands.h"
#include "camera/refresh_thread.h"
#include "camera/steady_picture.h"
#include "camera/window_layout.h"
#include "overlay/composed_logic.h"
#include "overlay/overlay.h"
#include "store/registry.h"
#include "store/settings.h"
#include "ui/language.h"
#include "ui/product.h"
#include "ui/texts.h"

// The camera session's window state, written only here.
static HWND cameraWindow = nullptr;
static volatile LONG cameraWindowOpen = 0;
static DWORD cameraWindowStyle = 0;
static int32_t CaptionHeight = 0;  // GetSystemMetrics at post-initialisation
static int32_t FrameWidth = 0;

const HWND& CameraWindow = cameraWindow;
volatile const LONG& CameraWindowOpen = cameraWindowOpen;

// ---------------------------------------------------------------- labels

struct CameraLabel {
  int id;
  TextId text;
};

// In the order the labels are written.
static const CameraLabel CameraLabels[] = {
    {IDC_CIRCLE_SIZE_LABEL, TxtCircleSize},
    {IDC_ANGLE_LABEL, TxtAngle},
    {IDC_REFRESH_LABEL, TxtFrameRate},
    {IDC_CIRCLE_GROUP, TxtCircleGroup},
    {IDC_CROSSHAIR_GROUP, TxtCrosshairGroup},
    {IDC_VIDEO_SOURCE, TxtSettings},
    {IDC_CLOSE, TxtClose},
    {IDC_CALC_OFFSET, TxtCalcOffset},
    {IDC_SHOW_COORDS, TxtShowCoordinates},
    {IDC_CROSSHAIR_CHANGEABLE, TxtCrosshairChangeable},
    {IDC_CROSSHAIR_BROKEN, TxtCrosshairBroken},
    {IDC_PICTURE_GROUP, TxtPictureSize},
    {IDC_PICTURE_WIDTH_LABEL, TxtPictureWidth},
    {IDC_PICTURE_HEIGHT_LABEL, TxtPictureHeight},
    {IDC_VIDEO_FORMAT, TxtChangePicture},
};

static void RelabelCameraWindow(HWND window) {
  for (const CameraLabel& label : CameraLabels) SetDlgItemTextA(window, label.id, Text(label.text));
}

// ---------------------------------------------------------------- geometry

static PixelRect ToPixelRect(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }

static bool CaptureWindowExists() { return CaptureWindow && IsWindow(CaptureWindow); }

static void StoreCameraWindowRect(HWND window) {
  RECT r;
  GetWindowRect(window, &r);
  StoredRect stored = ToStoredRect(ToPixelRect(r));
  WebCamSettings.CameraDlgLeft = stored.left;
  WebCamSettings.CameraDlgTop = stored.top;
  WebCamSettings.CameraDlgWidth = stored.width;
  WebCamSettings.CameraDlgHeight = stored.height;
}

static void StorePreviewRect(const StoredRect& stored) {
  WebCamSettings.ViewWndLeft = stored.left;
  WebCamSettings.ViewWndTop = stored.top;
  WebCamSettings.ViewWndWidth = stored.width;
  WebCamSettings.ViewWndHeight = stored.height;
}

// ---------------------------------------------------------------- closing

enum class WindowEnd { Closed, Failed, Destroyed };

// Set while EndCameraWindow destroys the window, whose WM_DESTROY then has
// nothing left to do.
static bool windowEnding = false;

// The one way the camera window goes. Closed by the operator: the
// rectangles are stored while remembered, the settings saved and the driver
// disconnected. Failed (an opening without driver or camera, a source change
// without format): only the windows go. Destroyed by someone else (the host
// destroying its main window, which owns it): the driver is disconnected
// and the capture window goes, nothing is saved since nobody closed it.
// Either way the overlay stops drawing first: a refresh pass drawing now
// finishes, later passes find no target.
static void EndCameraWindow(HWND window, WindowEnd how) {
  // A calibration under way: the machine is sent back to its start now,
  // while the host link and the windows still stand.
  const bool calibrating = AbandonCalibrationRun();
  if (how == WindowEnd::Closed && WebCamSettings.RememberWindowPos && window && IsWindow(window)) {
    StoreCameraWindowRect(window);
    if (CaptureWindowExists()) {
      RECT preview;
      GetWindowRect(CaptureWindow, &preview);
      StorePreviewRect(PreviewRectInCameraWindow(ToPixelRect(preview), WebCamSettings.CameraDlgLeft,
                                                 WebCamSettings.CameraDlgTop, FrameWidth, CaptionHeight,
                                                 WebCamSettings.NoSystemMenuBar != 0));
    }
  }
  EndSteadyPicture();
  DetachOverlayTarget();
  if (how == WindowEnd::Closed) SaveSettings();
  if (how != WindowEnd::Failed && DriverConnected && CaptureWindowExists())
    SendMessageA(CaptureWindow, WM_CAP_DRIVER_DISCONNECT, 0, 0);
  // Destroying the capture window disconnects a driver that is still there.
  InterlockedExchange(&DriverConnected, 0);
  DestroyCaptureWindow();
  if (how != WindowEnd::Destroyed && window && IsWindow(window)) {
    windowEnding = true;
    DestroyWindow(window);
    windowEnding = false;
  }
  InterlockedExchange(&cameraWindowOpen, 0);
  // A spindle position is kept for one opening only.
  ForgetSpindlePosition();
  ForgetMenuPoint();
  if (calibrating && how == WindowEnd::Closed) ShowCalibrationAbandoned();
  EndMeasuring();
}

// ---------------------------------------------------------------- opening

// The remembered rectangle, placed before anything else is sized, so that
// the capture window is made inside the window's final size.
static void PlaceAtStoredRect(HWND window) {
  const WebCamSettingsRecord& s = WebCamSettings;
  if (!s.RememberWindowPos || s.CameraDlgWidth == 0 || s.CameraDlgHeight == 0) return;
  SetWindowPos(window, HWND_TOP, s.CameraDlgLeft, s.CameraDlgTop, s.CameraDlgWidth, s.CameraDlgHeight,
               SWP_SHOWWINDOW);
}

static void SetCameraWindowTitle(HWND window) {
  char title[CameraTextSize];
  FormatCameraWindowTitle(title, ProductName, ProductVersion, MakerWebAddress);
  SetWindowTextA(window, title);
}

static void LayOutPicture(HWND window);

static BOOL OnInitDialog(HWND window) {
  cameraWindow = window;
  ReportCaptureErrors = 0;
  ForgetSpindlePosition();
  ForgetMenuPoint();
  EndMeasuring();
  InterlockedExchange(&DriverConnected, 0);
  // The capture window of the last opening is gone; until this opening
  // creates its own there is none (the placement below resizes the window
  // before that).
  DetachOverlayTarget();
  ForgetCaptureWindow();
  ForgetWindowLayout();

  LoadSettings();
  PlaceAtStoredRect(window);
  ChooseLanguage();
  RelabelCameraWindow(window);
  RestartRefreshPacing();
  SetOverlayControlRanges(window);
  WriteOverlayReadouts(window);
  SetOverlayCheckBoxes(window);
  SetOverlayControlPositions(window);
  if (!SetUpCapture(window)) {
    EndCameraWindow(window, WindowEnd::Failed);
    return FALSE;
  }
  InterlockedExchange(&cameraWindowOpen, 1);
  DrawOverlay(false);
  // The composed picture only when asked for; otherwise nothing changes.
  ApplyPictureDisplay(window);
  // A picture larger than the template's area: the controls go beside it.
  LayOutPicture(window);
  SetCameraWindowTitle(window);
  // The interrupted-crosshair box goes below the picture now that its size
  // is known; a tall picture would otherwise cover it until the next resize.
  if (WebCamSettings.CrosshairChangeable) PlaceBrokenCheckBox(window);
  // Only from here on do the entry fields report changes, so the read-outs
  // written above cause no change handling.
  SendDlgItemMessageA(window, IDC_CIRCLE_SIZE_EDIT, EM_SETEVENTMASK, 0, ENM_CHANGE);
  SendDlgItemMessageA(window, IDC_ANGLE_EDIT, EM_SETEVENTMASK, 0, ENM_CHANGE);
  return TRUE;
}

// ---------------------------------------------------------------- handlers

// The window around the picture at the frame's size, after the opening, a
// new format or the display switched.
static void LayOutPicture(HWND window) {
  LayOutAroundPicture(window, SteadyPictureWindow(), true);
  ShowCalibrationNote();
  // The composed picture recomposes at its new size.
  if (SteadyPictureWindow()) DrawOverlay(WebCamSettings.ShowCoords != 0);
}

static BOOL OnCommand(HWND window, WPARAM wParam) {
  int id = LOWORD(wParam);
  int code = HIWORD(wParam);
  if (code == STN_CLICKED && (id == IDC_CIRCLE_SWATCH || id == IDC_CROSSHAIR_SWATCH)) OnSwatchClick(window, id);
  if (code == EN_CHANGE && (id == IDC_CIRCLE_SIZE_EDIT || id == IDC_ANGLE_EDIT)) OnEntryFieldChange(window, id);

  switch (id) {
    case IDC_CROSSHAIR_CHANGEABLE:
    case IDC_CROSSHAIR_BROKEN:
    case IDC_SHOW_COORDS:
      OnOverlayCheckBox(window, id);
      break;
    case IDC_VIDEO_FORMAT: {
      const bool composed = PausePictureDisplay();
      OnVideoFormatButton(window);
      if (composed) ApplyPictureDisplay(window);
      LayOutPicture(window);
      break;
    }
    case IDC_VIDEO_SOURCE: {
      const bool composed = PausePictureDisplay();
      if (!OnVideoSourceButton(window)) {
        EndCameraWindow(window, WindowEnd::Failed);
        break;
      }
      if (composed) ApplyPictureDisplay(window);
      LayOutPicture(window);
      break;
    }
    case IDC_REPORT_CAPTURE_ERRORS:
      ReportCaptureErrors = IsDlgButtonChecked(window, IDC_REPORT_CAPTURE_ERRORS) == BST_CHECKED ? 1 : 0;
      break;
    case IDC_CALC_OFFSET:
      if (code == BN_CLICKED) OnCalcOffset(window);
      return FALSE;
    case IDC_CLOSE:
      EndCameraWindow(window, WindowEnd::Closed);
      return TRUE;
    case IDM_TAKE_SPINDLE_POSITION:
      OnTakeSpindlePosition();
      break;
    case IDM_SET_OFFSET_FROM_CROSSHAIR:
      OnSetOffsetFromCrosshair();
      break;
    case IDM_SAVE_PICTURE:
      OnSavePicture(window);
      return TRUE;
    case IDM_COPY_PICTURE:
      OnCopyPicture(window);
      return TRUE;
    case IDM_STEADY_PICTURE:
      OnSteadyPictureCommand(window);
      LayOutPicture(window);
      return TRUE;
    case IDM_CALIBRATE_PICTURE:
      OnCalibratePicture(window);
      return TRUE;
    case IDM_MOVE_HERE:
      OnMoveHere();
      return TRUE;
    case IDM_MEASURE:
      OnMeasureCommand();
      return TRUE;
    case IDM_ZOOM_FIT:
    case IDM_ZOOM_1X:
    case IDM_ZOOM_2X:
    case IDM_ZOOM_4X:
      OnZoomCommand(window, id == IDM_ZOOM_FIT ? ZoomFit : id == IDM_ZOOM_1X ? 1 : id == IDM_ZOOM_2X ? 2 : 4);
      LayOutPicture(window);
      return TRUE;
  }
  return FALSE;
}

// Each resize step stores both rectangles while they are remembered. Before
// the opening has made its capture window (the stored placement resizes the
// window first) there is no preview to place the check box under or store.
static void OnSize(HWND window, WPARAM kind) {
  if (window != CameraWindow || kind == SIZE_MINIMIZED) return;
  bool preview = CaptureWindowExists();
  if (WebCamSettings.CrosshairChangeable && preview) PlaceBrokenCheckBox(window);
  if (!WebCamSettings.RememberWindowPos) return;
  if (preview) {
    RECT r;
    GetWindowRect(CaptureWindow, &r);
    StorePreviewRect(ToStoredRect(ToPixelRect(r)));
  }
  StoreCameraWindowRect(window);
  SaveSettings();
}

// Destroyed other than by its own closing: the session follows.
static void OnDestroy(HWND window) {
  if (windowEnding || window != CameraWindow) return;
  EndCameraWindow(window, WindowEnd::Destroyed);
}

static void OnPaint(HWND window) {
  PAINTSTRUCT paint;
  BeginPaint(window, &paint);
  PaintSwatches(window);
  EndPaint(window, &paint);
}

INT_PTR CALLBACK CameraWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      return OnInitDialog(window);
    case WM_COMMAND:
      return OnCommand(window, wParam);
    case WM_VSCROLL:
      OnOverlayScroll(window, wParam, lParam);
      return FALSE;
    case WM_CHAR:
      OnEntryFieldCommit(window);
      return FALSE;
    case WM_SIZE:
      OnSize(window, wParam);
      return FALSE;
    case WM_PAINT:
      OnPaint(window);
      return FALSE;
    case WM_CTLCOLORSTATIC:
      // The swatches keep their colour when they repaint themselves.
      return reinterpret_cast<INT_PTR>(SwatchBackground(window, reinterpret_cast<HWND>(lParam)));
    case WM_CONTEXTMENU:
      return OnCameraContextMenu(window, lParam);
    case WM_PARENTNOTIFY:
      return OnMeasureParentNotify(window, wParam, lParam);
    case WM_STEADY_PICTURE:
      if (wParam == SteadyPictureSized) {
        // The operator sized the picture: the column follows it.
        LayOutAroundPicture(window, SteadyPictureWindow(), false);
      } else {
        OnSteadyPictureMessage(wParam);
        LayOutPicture(window);
      }
      return TRUE;
    case WM_CALIBRATION_RUN:
      OnCalibrationRunMessage();
      return TRUE;
    case WM_CLOSE:
      EndCameraWindow(window, WindowEnd::Closed);
      return FALSE;
    case WM_DESTROY:
      OnDestroy(window);
      return FALSE;
  }
  return FALSE;
}

// ---------------------------------------------------------------- session

void ReadWindowFrameMetrics() {
  CaptionHeight = GetSystemMetrics(SM_CYCAPTION);
  FrameWidth = GetSystemMetrics(SM_CXFRAME);
}

bool CameraWindowExists() { return cameraWindow && IsWindow(cameraWindow); }

void EndCameraSession() {
  // Only an open window is surely still ours; it goes as when the host
  // destroys it (WM_DESTROY), without saving.
  if (cameraWindowOpen && CameraWindowExists()) DestroyWindow(cameraWindow);
  cameraWindow = nullptr;
  InterlockedExchange(&cameraWindowOpen, 0);
  cameraWindowStyle = 0;
  CaptionHeight = 0;
  FrameWidth = 0;
}

bool CameraWindowHasFrame() { return (cameraWindowStyle & WS_DLGFRAME) != 0; }

void SetCameraWindowFrame(bool frame) {
  if (frame)
    cameraWindowStyle |= WS_DLGFRAME;
  else
    cameraWindowStyle &= ~DWORD(WS_DLGFRAME);
}

void ApplyCameraWindowStyle(bool writeStyle) {
  // The handle of a closed window may have been given to another window.
  if (!CameraWindowExists()) return;
  if (writeStyle) SetWindowLongA(cameraWindow, GWL_STYLE, LONG(cameraWindowStyle));
  SetWindowPos(cameraWindow, nullptr, 0, 0, 0, 0,
               SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_FRAMECHANGED | SWP_SHOWWINDOW);
}

bool OpenCameraWindow(HINSTANCE resources, HWND owner) {
  cameraWindow = CreateDialogParamA(resources, MAKEINTRESOURCEA(IDD_CAMERA_WINDOW), owner, CameraWindowProc, 0);
  // A failed opening has destroyed the window already.
  if (!CameraWindowExists()) return false;
  cameraWindowStyle = DWORD(GetWindowLongA(cameraWindow, GWL_STYLE));
  SetCameraWindowFrame(WebCamSettings.NoSystemMenuBar == 0);
  ApplyCameraWindowStyle(true);
  return true;
}
