// The stand-in camera's control API: what tests and the demo configure, and
// what they read back of the requests the capture window received.
#include <cmath>
#include <cstring>

#include "picture.h"
#include "simcam_state.h"

// Holds the one SimCamState that the capture window and the exported control functions share. Each
// export takes StateLock and reads or writes fields. Setters clamp or reject values, so the window
// code can use them without checks. Functions ending in Locked are called with the lock already
// held. DllMain creates the lock and loads the defaults before any export can run, and
// CurrentFormatLocked builds the bytes that the format request hands out.
SimCamState State;

namespace {

// 8192x8192 at 32 bits is already 256 MiB of frame.
constexpr int MaxSide = 8192;
constexpr int MaxExtraBytes = 65536;
constexpr double MinMmPerPixel = 1e-4, MaxMmPerPixel = 100.0;
constexpr int MaxNoiseLevels = 64, MaxBlur = 16;

// Expects low <= high.
int Clamp(int value, int low, int high) { return value < low ? low : value > high ? high : value; }

}  // namespace

// A compression nobody has a decompressor for.
const DWORD UndrawableCompression = mmioFOURCC('Z', 'Z', 'Z', 'Z');

// Leaves instance, lock, lastWindow and lastFrame alone, so a reset keeps the live window and its
// frame readable.
void ResetStateLocked() {
  State.driverMask = 1;
  State.hasFormat = true;
  State.formatWidth = 640;
  State.formatHeight = 480;
  State.formatExtraBytes = 0;
  State.formatDialog = true;
  State.dialogEffect = SimCamDialogKeepsFormat;
  State.dialogWidth = 640;
  State.dialogHeight = 480;
  State.dialogExtraBytes = 0;
  std::memset(State.failing, 0, sizeof State.failing);
  State.formatReadFails = false;
  State.reportedFormatSize = 0;
  State.createFails = false;
  State.picture = SimCamUniform;
  State.colour = RGB(32, 64, 96);
  State.machineX = 0;
  State.machineY = 0;
  State.viewMmPerPixel = 0.1;
  State.viewRotationDeg = 0;
  State.viewMirrored = false;
  State.viewNoiseLevels = 0;
  State.viewBlur = 0;
  State.positionCallback = nullptr;
  State.frameDelivery = SimCamDeliverFrames;
  State.log.clear();
  State.grabCount = 0;
  State.lastFrameIndex = -1;
  State.connectedDriver = -1;
}

// Every other delivery, the undrawable one and the one delivering nothing included, renders 24
// bits.
int FrameBitCountLocked() {
  return State.frameDelivery == SimCamDeliver32Bits ? 32 : State.frameDelivery == SimCamDeliver16Bits ? 16 : 24;
}

std::vector<unsigned char> CurrentFormatLocked() {
  std::vector<unsigned char> format;
  // An empty result makes the format request answer 0 and a grab fail upstream.
  if (!State.hasFormat) return format;
  BITMAPINFOHEADER header = {};
  header.biSize = sizeof header;
  header.biWidth = State.formatWidth;
  header.biHeight = State.formatHeight;
  header.biPlanes = 1;
  header.biBitCount = WORD(FrameBitCountLocked());
  // Only the header names the unknown compression; the frame bytes are still plain pixels of this
  // bit count.
  header.biCompression = State.frameDelivery == SimCamDeliverUndrawable ? UndrawableCompression : BI_RGB;
  // The stride is padded to four bytes: 640x480 at 24 bits gives 1920 * 480 = 921600.
  header.biSizeImage = DWORD(FrameStride(State.formatWidth, header.biBitCount)) * DWORD(State.formatHeight);
  format.resize(sizeof header + size_t(State.formatExtraBytes));
  std::memcpy(format.data(), &header, sizeof header);
  // Extra byte k holds k & 0xFF, so byte 300 holds 44.
  for (int k = 0; k < State.formatExtraBytes; ++k) format[sizeof header + k] = static_cast<unsigned char>(k & 0xFF);
  return format;
}

extern "C" {

void __cdecl SimCamReset(void) {
  StateLock lock;
  ResetStateLocked();
}

void __cdecl SimCamSetDrivers(unsigned mask) {
  StateLock lock;
  // Bits at or above DriverIndexCount are dropped, as connect and describe never accept those
  // indexes.
  State.driverMask = mask & ((1u << DriverIndexCount) - 1);
}

void __cdecl SimCamSetFormat(int width, int height, int extraBytes) {
  StateLock lock;
  // Also undoes SimCamSetNoFormat. Sizes below 1 become 1.
  State.hasFormat = true;
  State.formatWidth = Clamp(width, 1, MaxSide);
  State.formatHeight = Clamp(height, 1, MaxSide);
  State.formatExtraBytes = Clamp(extraBytes, 0, MaxExtraBytes);
}

void __cdecl SimCamSetNoFormat(void) {
  StateLock lock;
  State.hasFormat = false;
}

void __cdecl SimCamSetFormatDialog(int present) {
  StateLock lock;
  State.formatDialog = present != 0;
}

void __cdecl SimCamSetDialogEffect(int effect, int width, int height, int extraBytes) {
  StateLock lock;
  // Out-of-range effects are clamped into the enum: 5 becomes the removing effect.
  State.dialogEffect = Clamp(effect, SimCamDialogKeepsFormat, SimCamDialogRemovesFormat);
  State.dialogWidth = Clamp(width, 1, MaxSide);
  State.dialogHeight = Clamp(height, 1, MaxSide);
  State.dialogExtraBytes = Clamp(extraBytes, 0, MaxExtraBytes);
}

void __cdecl SimCamSetFailing(UINT message, int fails) {
  // Other messages are ignored, because the table is indexed by message - WM_CAP_START.
  if (message < WM_CAP_START || message > WM_CAP_END) return;
  StateLock lock;
  State.failing[message - WM_CAP_START] = fails != 0;
}

void __cdecl SimCamSetFormatReadFails(int fails) {
  StateLock lock;
  State.formatReadFails = fails != 0;
}

void __cdecl SimCamSetReportedFormatSize(LRESULT size) {
  StateLock lock;
  State.reportedFormatSize = size;
}

void __cdecl SimCamSetCreateFails(int fails) {
  StateLock lock;
  State.createFails = fails != 0;
}

void __cdecl SimCamSetPicture(int picture, COLORREF colour) {
  StateLock lock;
  // Not checked here; an unknown kind renders the uniform colour.
  State.picture = picture;
  State.colour = colour & 0xFFFFFF;
}

void __cdecl SimCamSetMachinePosition(double x, double y) {
  StateLock lock;
  State.machineX = x;
  State.machineY = y;
}

void __cdecl SimCamSetWorkpieceView(double mmPerPixel, double rotationDeg, int mirrored, int noiseLevels, int blur) {
  // The negated comparisons also reject NaN. A rejected call changes nothing, noise and blur
  // included.
  if (!(mmPerPixel >= MinMmPerPixel && mmPerPixel <= MaxMmPerPixel) || !(std::fabs(rotationDeg) <= 360.0)) return;
  StateLock lock;
  State.viewMmPerPixel = mmPerPixel;
  State.viewRotationDeg = rotationDeg;
  State.viewMirrored = mirrored != 0;
  State.viewNoiseLevels = Clamp(noiseLevels, 0, MaxNoiseLevels);
  State.viewBlur = Clamp(blur, 0, MaxBlur);
}

void __cdecl SimCamSetPositionCallback(SimCamPositionCallback callback) {
  StateLock lock;
  State.positionCallback = callback;
}

int __cdecl SimCamRequestCount(void) {
  StateLock lock;
  return int(State.log.size());
}

int __cdecl SimCamGetRequest(int index, SimCamRequest* entry) {
  StateLock lock;
  if (!entry || index < 0 || size_t(index) >= State.log.size()) return 0;
  *entry = State.log[size_t(index)];
  return 1;
}

void __cdecl SimCamClearRequests(void) {
  StateLock lock;
  State.log.clear();
}

LONG __cdecl SimCamGrabCount(void) {
  StateLock lock;
  return State.grabCount;
}

LONG __cdecl SimCamLastFrameIndex(void) {
  StateLock lock;
  return State.lastFrameIndex;
}

int __cdecl SimCamConnectedDriver(void) {
  StateLock lock;
  return State.connectedDriver;
}

HWND __cdecl SimCamLastWindow(void) {
  StateLock lock;
  return State.lastWindow;
}

void __cdecl SimCamSetFrameDelivery(int delivery) {
  StateLock lock;
  // Not checked; an unknown value renders 24-bit BI_RGB frames and still calls the frame callback.
  State.frameDelivery = delivery;
}

COLORREF __cdecl SimCamFramePixel(int x, int y) {
  StateLock lock;
  const CaptureFrame* frame = State.lastFrame;
  // No frame exists before the first grab or after the window that owned it was destroyed.
  if (!frame || x < 0 || y < 0 || x >= frame->width || y >= frame->height) return CLR_INVALID;
  const uint32_t pixel = FramePixelAt(frame->bits.data(), frame->width, frame->height, frame->bitCount, x, y);
  // Turns the frame's 0x00RRGGBB back into COLORREF order.
  return RGB((pixel >> 16) & 0xFF, (pixel >> 8) & 0xFF, pixel & 0xFF);
}

}  // extern "C"

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
  if (reason == DLL_PROCESS_ATTACH) {
    DisableThreadLibraryCalls(instance);
    // The lock must exist before the first StateLock below. The instance is set before the
    // defaults, which don't touch it.
    InitializeCriticalSection(&State.lock);
    State.instance = instance;
    StateLock lock;
    ResetStateLocked();
  } else if (reason == DLL_PROCESS_DETACH) {
    // At process exit (reserved set) other threads are gone mid-flight; leave
    // the class and the lock to the system then.
    if (!reserved) {
      UnregisterCaptureClass();
      DeleteCriticalSection(&State.lock);
    }
  }
  return TRUE;
}
