#include "ui/png_encoder.h"

#include <objidl.h>
#include <ole2.h>

#include <cstring>

namespace {

// The flat API of gdiplus.dll, as far as encoding needs it. Every function
// is stdcall and answers a status, 0 meaning success.
typedef int GpStatus;
struct GpStartupInput {
  UINT32 version;  // 1
  void* debugEventCallback;
  BOOL suppressBackgroundThread;
  BOOL suppressExternalCodecs;
};
struct GpCodecInfo {  // one entry of the encoder list
  CLSID clsid;
  GUID formatId;
  const WCHAR* codecName;
  const WCHAR* dllName;
  const WCHAR* formatDescription;
  const WCHAR* filenameExtension;
  const WCHAR* mimeType;
  DWORD flags, version, sigCount, sigSize;
  const BYTE* sigPattern;
  const BYTE* sigMask;
};
const int PixelFormat24bppRgb = 0x00021808;

typedef GpStatus(WINAPI* StartupFn)(ULONG_PTR*, const GpStartupInput*, void*);
typedef void(WINAPI* ShutdownFn)(ULONG_PTR);
typedef GpStatus(WINAPI* CreateBitmapFn)(INT, INT, INT, INT, BYTE*, void**);
typedef GpStatus(WINAPI* DisposeImageFn)(void*);
typedef GpStatus(WINAPI* EncodersSizeFn)(UINT*, UINT*);
typedef GpStatus(WINAPI* EncodersFn)(UINT, UINT, GpCodecInfo*);
typedef GpStatus(WINAPI* SaveToStreamFn)(void*, IStream*, const CLSID*, const void*);

// Windows XP keeps gdiplus.dll only as a side-by-side assembly, found
// through an activation context that names it: the library's own manifest
// (resource 3, which the loader does not read) is activated around the
// load. The context is made from the library's full path and the resource
// id, the form Windows XP SP3 accepts (it does not take the module handle
// alone as the source); the handle goes along for the systems that use it.
// Where the context cannot be made, the ordinary search is tried.
const WORD GdiPlusManifestId = 3;

HMODULE LoadGdiPlusModule() {
  HMODULE self = nullptr;
  GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCSTR>(&LoadGdiPlusModule), &self);
  char path[MAX_PATH];
  // A path cut at the buffer's end is no path (XP leaves it unterminated).
  const DWORD length = self ? GetModuleFileNameA(self, path, sizeof path) : 0;
  const bool havePath = length > 0 && length < sizeof path;
  HANDLE activation = INVALID_HANDLE_VALUE;
  if (havePath) {
    ACTCTXA context = {};
    context.cbSize = sizeof context;
    context.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID | ACTCTX_FLAG_HMODULE_VALID;
    context.lpSource = path;
    context.lpResourceName = MAKEINTRESOURCEA(GdiPlusManifestId);
    context.hModule = self;
    activation = CreateActCtxA(&context);
  }
  ULONG_PTR cookie = 0;
  const bool activated = activation != INVALID_HANDLE_VALUE && ActivateActCtx(activation, &cookie);
  HMODULE module = LoadLibraryA("gdiplus.dll");
  if (activated) DeactivateActCtx(0, cookie);
  if (activation != INVALID_HANDLE_VALUE) ReleaseActCtx(activation);
  return module;
}

struct GdiPlus {
  HMODULE module = nullptr;
  StartupFn Startup = nullptr;
  ShutdownFn Shutdown = nullptr;
  CreateBitmapFn CreateBitmapFromScan0 = nullptr;
  DisposeImageFn DisposeImage = nullptr;
  EncodersSizeFn GetImageEncodersSize = nullptr;
  EncodersFn GetImageEncoders = nullptr;
  SaveToStreamFn SaveImageToStream = nullptr;

  ~GdiPlus() {
    if (module) FreeLibrary(module);
  }
  template <typename F>
  bool Resolve(const char* name, F* target) {
    *target = reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module, name)));
    return *target != nullptr;
  }
  bool Load() {
    module = LoadGdiPlusModule();
    if (!module) return false;
    bool found = Resolve("GdiplusStartup", &Startup);
    found &= Resolve("GdiplusShutdown", &Shutdown);
    found &= Resolve("GdipCreateBitmapFromScan0", &CreateBitmapFromScan0);
    found &= Resolve("GdipDisposeImage", &DisposeImage);
    found &= Resolve("GdipGetImageEncodersSize", &GetImageEncodersSize);
    found &= Resolve("GdipGetImageEncoders", &GetImageEncoders);
    found &= Resolve("GdipSaveImageToStream", &SaveImageToStream);
    return found;
  }
};

// The PNG encoder's class id from the library's list of encoders.
bool FindPngEncoder(const GdiPlus& gdiplus, CLSID* clsid) {
  UINT count = 0, size = 0;
  if (gdiplus.GetImageEncodersSize(&count, &size) != 0 || count == 0 || size < count * sizeof(GpCodecInfo))
    return false;
  std::vector<unsigned char> buffer(size);
  GpCodecInfo* codecs = reinterpret_cast<GpCodecInfo*>(buffer.data());
  if (gdiplus.GetImageEncoders(count, size, codecs) != 0) return false;
  for (UINT i = 0; i < count; ++i) {
    if (codecs[i].mimeType && lstrcmpiW(codecs[i].mimeType, L"image/png") == 0) {
      *clsid = codecs[i].clsid;
      return true;
    }
  }
  return false;
}

// The stream's whole content.
bool StreamBytes(IStream* stream, std::vector<unsigned char>* bytes) {
  HGLOBAL memory = nullptr;
  STATSTG stat = {};
  if (FAILED(GetHGlobalFromStream(stream, &memory)) || FAILED(stream->Stat(&stat, STATFLAG_NONAME))) return false;
  if (stat.cbSize.HighPart != 0 || stat.cbSize.LowPart == 0) return false;
  const void* data = GlobalLock(memory);
  if (!data) return false;
  bytes->assign(static_cast<const unsigned char*>(data), static_cast<const unsigned char*>(data) + stat.cbSize.LowPart);
  GlobalUnlock(memory);
  return true;
}

// With the library started: the bitmap over the caller's bits, encoded into
// a stream in memory.
bool EncodeStarted(const GdiPlus& gdiplus, const BITMAPINFOHEADER& header, const void* bits,
                   std::vector<unsigned char>* png) {
  CLSID encoder;
  if (!FindPngEncoder(gdiplus, &encoder)) return false;
  const INT width = header.biWidth;
  const INT height = header.biHeight;
  const INT stride = (width * 3 + 3) & ~3;
  // Bottom row first: the first scan line GDI+ reads is the last stored,
  // and it steps back by a stride for each line.
  BYTE* top = const_cast<BYTE*>(static_cast<const BYTE*>(bits)) + size_t(stride) * size_t(height - 1);
  void* bitmap = nullptr;
  if (gdiplus.CreateBitmapFromScan0(width, height, -stride, PixelFormat24bppRgb, top, &bitmap) != 0) return false;
  bool encoded = false;
  IStream* stream = nullptr;
  if (SUCCEEDED(CreateStreamOnHGlobal(nullptr, TRUE, &stream))) {
    encoded = gdiplus.SaveImageToStream(bitmap, stream, &encoder, nullptr) == 0 && StreamBytes(stream, png);
    stream->Release();
  }
  gdiplus.DisposeImage(bitmap);
  return encoded;
}

}  // namespace

PngEncoding EncodePng(const BITMAPINFOHEADER& header, const void* bits, std::vector<unsigned char>* png) {
  png->clear();
  if (header.biBitCount != 24 || header.biCompression != BI_RGB || header.biWidth <= 0 || header.biHeight <= 0)
    return PngEncoding::Failed;
  GdiPlus gdiplus;
  if (!gdiplus.Load()) return PngEncoding::LibraryMissing;
  GpStartupInput input = {1, nullptr, FALSE, FALSE};
  ULONG_PTR token = 0;
  if (gdiplus.Startup(&token, &input, nullptr) != 0) return PngEncoding::Failed;
  const bool encoded = EncodeStarted(gdiplus, header, bits, png);
  gdiplus.Shutdown(token);
  if (!encoded) png->clear();
  return encoded ? PngEncoding::Encoded : PngEncoding::Failed;
}
