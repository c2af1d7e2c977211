// The capture window of the stand-in camera: the two avicap32 exports and the
// window procedure that answers the capture messages with a simulated frame.
#include <algorithm>
#include <cstring>

#include "picture.h"
#include "simcam_state.h"

// Implements the two avicap32 exports and the capture window that answers capture messages from a
// shared, lock-guarded State. Every message in WM_CAP_START..WM_CAP_END is logged, then either
// forced to answer 0 or passed to AnswerRequest, and the answer is written back into its log
// entry. Each window owns a CaptureFrame, kept in GWLP_USERDATA from WM_NCCREATE until
// WM_NCDESTROY deletes it. A grab renders into that frame, hands it to the frame callback and
// paints it. State is read and written in short locked sections, and the lock is released before
// the position callback, the frame callback and painting run.
static_assert(sizeof(CAPDRIVERCAPS) == 44, "CAPDRIVERCAPS is 44 bytes");
// State.picture is copied straight into PictureRequest.kind with no translation, so the two enums
// must keep equal values.
static_assert(int(SimCamUniform) == PictureUniform && int(SimCamTestPattern) == PictureTestPattern &&
                  int(SimCamWorkpiece) == PictureWorkpiece && int(SimCamGrid) == PictureGrid,
              "picture kinds agree");

namespace {

const char CaptureClassName[] = "SimCamCaptureWindow";
// Set once registration succeeded or the class already existed, so later windows skip registering.
bool ClassRegistered = false;

// Null before WM_NCCREATE stores the frame and after WM_NCDESTROY clears it; callers check for
// that.
CaptureFrame* FrameOf(HWND window) {
  return reinterpret_cast<CaptureFrame*>(GetWindowLongPtrA(window, GWLP_USERDATA));
}

// COLORREF keeps red in the low byte, while pictures take 0x00RRGGBB: RGB(32, 64, 96), stored as
// 0x00604020, becomes 0x00204060.
uint32_t PixelOf(COLORREF colour) {
  return (uint32_t(GetRValue(colour)) << 16) | (uint32_t(GetGValue(colour)) << 8) | GetBValue(colour);
}

// Records the request and returns its place in the log.
size_t LogRequest(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  SimCamRequest entry = {};
  entry.message = message;
  entry.wParam = wParam;
  entry.lParamSet = lParam != 0;
  entry.window = window;
  entry.windowThread = GetCurrentThreadId();
  entry.fromOtherThread = (InSendMessageEx(nullptr) & ISMEX_SEND) != 0;
  StateLock lock;
  State.log.push_back(entry);
  return State.log.size() - 1;
}

// Matching the message as well as the index keeps the result from landing on an unrelated entry
// after the log was cleared and refilled.
void LogResult(size_t index, UINT message, LRESULT result) {
  StateLock lock;
  // The log may have been cleared meanwhile by another thread.
  if (index < State.log.size() && State.log[index].message == message) State.log[index].result = result;
}

// Callers pass only messages within WM_CAP_START..WM_CAP_END, which index the failing table from
// 0.
bool IsFailing(UINT message) {
  StateLock lock;
  return State.failing[message - WM_CAP_START];
}

// The frame at the client origin, black right of and below it: the
// driver's frame drawn onto the screen, as a capture window does.
void ShowFrame(HWND window, HDC dc, const CaptureFrame& frame) {
  RECT client;
  GetClientRect(window, &client);
  // Without a frame (width or height 0) nothing is drawn, and the fills below then cover the whole
  // client area.
  if (frame.width > 0 && frame.height > 0) {
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = frame.width;
    info.bmiHeader.biHeight = frame.height;  // bottom row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = WORD(frame.bitCount);
    info.bmiHeader.biCompression = BI_RGB;
    // Source and destination are the same size, so the frame is copied 1:1 without stretching.
    StretchDIBits(dc, 0, 0, frame.width, frame.height, 0, 0, frame.width, frame.height, frame.bits.data(), &info,
                  DIB_RGB_COLORS, SRCCOPY);
  }
  HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  if (client.right > frame.width) {
    RECT right = {frame.width, 0, client.right, client.bottom};
    FillRect(dc, &right, black);
  }
  if (client.bottom > frame.height) {
    // The strip below stops at the frame's width because the right strip already covers the
    // corner. With a 800x600 client and a 640x480 frame: right x 640..800, y 0..600; below x
    // 0..640, y 480..600.
    RECT below = {0, frame.height, std::min<LONG>(frame.width, client.right), client.bottom};
    FillRect(dc, &below, black);
  }
}

LRESULT OnConnect(WPARAM index) {
  StateLock lock;
  // wParam is the driver index. It is accepted only if it is below DriverIndexCount and its mask
  // bit is set, so the default mask 1 accepts only 0. A refused connect leaves the connected
  // driver as it was.
  if (index >= WPARAM(DriverIndexCount) || !(State.driverMask & (1u << index))) return FALSE;
  State.connectedDriver = int(index);
  return TRUE;
}

LRESULT OnDisconnect() {
  StateLock lock;
  // Succeeds even when nothing was connected.
  State.connectedDriver = -1;
  return TRUE;
}

bool FormatReadFails() {
  StateLock lock;
  return State.formatReadFails;
}

// wParam 0 or no buffer: the size of the format (or the size a test made
// the driver report instead). Otherwise copies what fits into the buffer of
// wParam bytes and returns the count copied.
LRESULT OnGetVideoFormat(WPARAM size, LPARAM buffer) {
  std::vector<unsigned char> format;
  LRESULT reported = 0;
  {
    // The format and the reported size are taken in one locked section, and the caller's buffer is
    // written after the lock is released.
    StateLock lock;
    format = CurrentFormatLocked();
    reported = State.reportedFormatSize;
  }
  // No format answers 0 to both the size question and a read.
  if (format.empty()) return 0;
  // A reported size set by a test replaces only this answer. The copy below still follows the real
  // format's size.
  if (size == 0 || buffer == 0) return reported ? reported : LRESULT(format.size());
  if (FormatReadFails()) return 0;
  // A 40-byte header with 8 extra bytes is 48 bytes, and a 40-byte buffer gets the header alone,
  // answering 40.
  const size_t count = std::min(size_t(size), format.size());
  std::memcpy(reinterpret_cast<void*>(buffer), format.data(), count);
  return LRESULT(count);
}

LRESULT OnGetCaps(WPARAM size, LPARAM buffer) {
  // Both a size and a buffer are needed. A smaller buffer gets the first size bytes and still
  // TRUE.
  if (size == 0 || buffer == 0) return FALSE;
  CAPDRIVERCAPS caps = {};
  {
    StateLock lock;
    // Without a connection the index is 0 and fCaptureInitialized is FALSE. Fields not set here
    // stay zero.
    caps.wDeviceIndex = State.connectedDriver < 0 ? 0 : UINT(State.connectedDriver);
    caps.fHasDlgVideoSource = TRUE;
    caps.fHasDlgVideoFormat = State.formatDialog ? TRUE : FALSE;
    caps.fCaptureInitialized = State.connectedDriver >= 0 ? TRUE : FALSE;
  }
  std::memcpy(reinterpret_cast<void*>(buffer), &caps, std::min(size_t(size), sizeof caps));
  return TRUE;
}

// The operator pressed OK in a driver dialog.
void ApplyDialogEffectLocked() {
  // Both callers hold the state lock. A keeping effect changes nothing. Dialog sizes are already
  // clamped by SimCamSetDialogEffect.
  if (State.dialogEffect == SimCamDialogSetsFormat) {
    State.hasFormat = true;
    State.formatWidth = State.dialogWidth;
    State.formatHeight = State.dialogHeight;
    State.formatExtraBytes = State.dialogExtraBytes;
  } else if (State.dialogEffect == SimCamDialogRemovesFormat) {
    State.hasFormat = false;
  }
}

LRESULT OnFormatDialog() {
  StateLock lock;
  // Without a format dialog the request fails and the effect is not applied. The source dialog
  // below always succeeds.
  if (!State.formatDialog) return FALSE;
  ApplyDialogEffectLocked();
  return TRUE;
}

LRESULT OnSourceDialog() {
  StateLock lock;
  ApplyDialogEffectLocked();
  return TRUE;
}

// WM_CAP_SET_CALLBACK_FRAME: lParam the callback, or 0 to remove it.
LRESULT OnSetFrameCallback(HWND window, LPARAM callback) {
  CaptureFrame* frame = FrameOf(window);
  // A null lParam stores no callback, which DeliverFrame treats as none set.
  if (!frame) return FALSE;
  frame->frameCallback = reinterpret_cast<CAPVIDEOCALLBACK>(callback);
  return TRUE;
}

// Hands the frame to the window's frame callback as a driver does: a
// VIDEOHDR whose data is the frame in the video format, the very bytes the
// window shows.
void DeliverFrame(HWND window, CaptureFrame& frame, long frameIndex) {
  if (!frame.frameCallback) return;
  int delivery;
  {
    StateLock lock;
    // Only the delivery choice is read under the lock; the callback runs with the lock released.
    delivery = State.frameDelivery;
  }
  if (delivery == SimCamDeliverNothing) return;
  VIDEOHDR header = {};
  header.lpData = frame.bits.data();
  header.dwBufferLength = DWORD(frame.bits.size());
  header.dwBytesUsed = DWORD(frame.bits.size());
  // Holds the frame index, not a time: 0 for the first grab since the reset.
  header.dwTimeCaptured = DWORD(frameIndex);
  header.dwFlags = VHDR_DONE | VHDR_KEYFRAME;
  frame.frameCallback(window, &header);
}

// Renders the picture at the format's size, hands it to the frame callback
// and shows it before returning (a hidden window shows nothing).
LRESULT OnGrabFrame(HWND window) {
  CaptureFrame* frame = FrameOf(window);
  PictureRequest request = {};
  SimCamPositionCallback positionCallback;
  {
    StateLock lock;
    // A grab fails without a format. The view parameters are copied so rendering doesn't depend on
    // later changes.
    if (!State.hasFormat || !frame) return FALSE;
    request.kind = State.picture;
    request.colour = PixelOf(State.colour);
    request.machineX = State.machineX;
    request.machineY = State.machineY;
    request.mmPerPixel = State.viewMmPerPixel;
    request.rotationDeg = State.viewRotationDeg;
    request.mirrored = State.viewMirrored;
    request.noiseLevels = State.viewNoiseLevels;
    request.blur = State.viewBlur;
    positionCallback = State.positionCallback;
  }
  if (positionCallback) {
    // 800 asks for X and 801 for Y. The callback is called outside the lock, and its answers
    // replace the stored position.
    request.machineX = positionCallback(800);
    request.machineY = positionCallback(801);
  }
  {
    StateLock lock;
    frame->width = State.formatWidth;
    frame->height = State.formatHeight;
    frame->bitCount = FrameBitCountLocked();
    // Rows are padded to four bytes: 640x480 at 24 bits is a 1920-byte stride, 921600 bytes.
    frame->bits.resize(FrameStride(frame->width, frame->bitCount) * size_t(frame->height));
    // The index is the count of earlier successful grabs, so the first frame is 0.
    request.frameIndex = State.grabCount;
    RenderPicture(request, frame->bits.data(), frame->width, frame->height, frame->bitCount);
    // SimCamFramePixel reads the frame through this pointer.
    State.lastFrame = frame;
  }
  // The callback gets the same bytes the window is about to show.
  DeliverFrame(window, *frame, request.frameIndex);
  if (IsWindowVisible(window)) {
    HDC dc = GetDC(window);
    ShowFrame(window, dc, *frame);
    ReleaseDC(window, dc);
    // Flushes the batched GDI drawing so the frame is on screen before SendMessage returns.
    GdiFlush();
  }
  StateLock lock;
  State.lastFrameIndex = LONG(request.frameIndex);
  // Counted only once the grab has succeeded; an early return leaves both counters alone.
  ++State.grabCount;
  return TRUE;
}

LRESULT AnswerRequest(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CAP_DRIVER_CONNECT: return OnConnect(wParam);
    case WM_CAP_DRIVER_DISCONNECT: return OnDisconnect();
    // Preview rate and scale are accepted and otherwise ignored. Unlisted capture messages get 0.
    case WM_CAP_SET_PREVIEWRATE: return TRUE;
    case WM_CAP_SET_SCALE: return TRUE;
    case WM_CAP_GET_VIDEOFORMAT: return OnGetVideoFormat(wParam, lParam);
    case WM_CAP_DRIVER_GET_CAPS: return OnGetCaps(wParam, lParam);
    case WM_CAP_GRAB_FRAME: return OnGrabFrame(window);
    case WM_CAP_SET_CALLBACK_FRAME: return OnSetFrameCallback(window, lParam);
    case WM_CAP_DLG_VIDEOFORMAT: return OnFormatDialog();
    case WM_CAP_DLG_VIDEOSOURCE: return OnSourceDialog();
    default: return 0;
  }
}

LRESULT OnCaptureRequest(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  const size_t entry = LogRequest(window, message, wParam, lParam);
  // A forced failure answers 0 without running the handler, so it has no side effects, such as a
  // counted grab.
  const LRESULT result = IsFailing(message) ? 0 : AnswerRequest(window, message, wParam, lParam);
  LogResult(entry, message, result);
  return result;
}

void OnPaint(HWND window) {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(window, &paint);
  const CaptureFrame* frame = FrameOf(window);
  if (frame) ShowFrame(window, dc, *frame);
  EndPaint(window, &paint);
}

// The frame is allocated before any capture message can reach the window and is owned by it until
// WM_NCDESTROY.
BOOL OnNcCreate(HWND window) {
  CaptureFrame* frame = new CaptureFrame;
  SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(frame));
  return TRUE;
}

void OnNcDestroy(HWND window) {
  CaptureFrame* frame = FrameOf(window);
  // Clears the stored pointer first, so FrameOf returns null from here on.
  SetWindowLongPtrA(window, GWLP_USERDATA, 0);
  {
    StateLock lock;
    // Dropping these references keeps SimCamFramePixel and SimCamLastWindow from handing out a
    // destroyed frame or window.
    if (State.lastFrame == frame) State.lastFrame = nullptr;
    if (State.lastWindow == window) State.lastWindow = nullptr;
  }
  delete frame;
}

LRESULT CALLBACK CaptureWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message >= WM_CAP_START && message <= WM_CAP_END) return OnCaptureRequest(window, message, wParam, lParam);
  switch (message) {
    case WM_NCCREATE:
      // Returning FALSE from WM_NCCREATE aborts the window's creation. Otherwise DefWindowProcA
      // still handles the message.
      if (!OnNcCreate(window)) return FALSE;
      break;
    case WM_NCDESTROY:
      OnNcDestroy(window);
      break;
    case WM_ERASEBKGND:
      return 1;  // WM_PAINT covers the whole client area
    case WM_PAINT:
      OnPaint(window);
      return 0;
  }
  // As a real capture window: a right click becomes WM_CONTEXTMENU, which
  // the default handling of a child window hands on to its parent (the
  // camera window's context menu).
  return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

void RegisterCaptureClass() {
  StateLock lock;
  // Runs under the lock, so concurrent creators register the class at most once. An already
  // existing class counts as registered.
  if (ClassRegistered) return;
  WNDCLASSEXA windowClass = {};
  windowClass.cbSize = sizeof windowClass;
  // Redraw on every resize keeps the black strips matching the client size. There is no background
  // brush: WM_PAINT draws everything.
  windowClass.style = CS_HREDRAW | CS_VREDRAW;
  windowClass.lpfnWndProc = CaptureWindowProc;
  windowClass.hInstance = State.instance;
  windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
  windowClass.lpszClassName = CaptureClassName;
  if (RegisterClassExA(&windowClass) || GetLastError() == ERROR_CLASS_ALREADY_EXISTS) ClassRegistered = true;
}

void UnregisterCaptureClass() {
  if (ClassRegistered) UnregisterClassA(CaptureClassName, State.instance);
  ClassRegistered = false;
}

extern "C" HWND WINAPI capCreateCaptureWindowA(LPCSTR title, DWORD style, int x, int y, int width, int height,
                                               HWND parent, int id) {
  {
    StateLock lock;
    // A test can make creation fail without any window being made.
    if (State.createFails) return nullptr;
  }
  RegisterCaptureClass();
  // The id goes in the menu parameter, where a child window takes its control id.
  HWND window = CreateWindowExA(0, CaptureClassName, title, style, x, y, width, height, parent,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), State.instance, nullptr);
  if (window) {
    StateLock lock;
    // Recorded only on success, for SimCamLastWindow.
    State.lastWindow = window;
  }
  return window;
}

extern "C" BOOL WINAPI capGetDriverDescriptionA(UINT index, LPSTR name, int nameSize, LPSTR version,
                                                int versionSize) {
  {
    StateLock lock;
    // The same index rule as WM_CAP_DRIVER_CONNECT, so every described driver can be connected.
    if (index >= UINT(DriverIndexCount) || !(State.driverMask & (1u << index))) return FALSE;
  }
  char text[32];
  wsprintfA(text, "SimCam Driver %u", index);
  // A missing or zero-sized buffer is skipped, and the call still succeeds. Longer text is cut to
  // fit, terminator included.
  if (name && nameSize > 0) lstrcpynA(name, text, nameSize);
  if (version && versionSize > 0) lstrcpynA(version, "1.0", versionSize);
  return TRUE;
}
