// "Save picture..." and "Copy picture" of the camera window, sent as
// WM_COMMAND: the PNG file and the clipboard's bitmap are compared pixel for
// pixel with what the window shows (the frame with read-out, crosshair and
// circle), at the full size of the driver's frame, whatever covers the
// window; the Save As dialog as asked for and driven for real; files that
// cannot be written; the system's image library missing.
#include "harness.h"

#include <commdlg.h>
#include <vfw.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "camera/camera_ids.h"
#include "imports.h"

namespace {

const COLORREF CrosshairColour = RGB(250, 10, 20);
const COLORREF CircleColour = RGB(10, 240, 30);
const char* const ErrorCaption = "Direre VovOdo ERROR";

std::string Hex(COLORREF c) {
  char text[16];
  snprintf(text, sizeof text, "%06lX", static_cast<unsigned long>(c));
  return text;
}

// The system's text for a code as the plug-in's boxes show it: without its
// line break.
std::string Reason(DWORD code) {
  std::string text = SystemErrorText(code);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
  return text;
}

// A picture as the test decodes it: width x height colours, top row first.
struct Picture {
  int width = 0, height = 0;
  std::vector<COLORREF> pixels;
  COLORREF At(int x, int y) const { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

// ---------------------------------------------------------------- GDI+ in the test

// The test's own use of GDI+ to decode the saved file.
struct TestGdiPlus {
  typedef int(WINAPI* StartupFn)(ULONG_PTR*, const void*, void*);
  typedef void(WINAPI* ShutdownFn)(ULONG_PTR);
  typedef int(WINAPI* FromFileFn)(const WCHAR*, void**);
  typedef int(WINAPI* SizeFn)(void*, UINT*);
  typedef int(WINAPI* PixelFn)(void*, INT, INT, DWORD*);
  typedef int(WINAPI* DisposeFn)(void*);
  typedef int(WINAPI* RawFormatFn)(void*, GUID*);
  HMODULE module = LoadLibraryA("gdiplus.dll");
  ULONG_PTR token = 0;
  bool started = false;

  template <typename F>
  F Fn(const char* name) const {
    return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module, name)));
  }
  TestGdiPlus() {
    struct {
      UINT32 version;
      void* callback;
      BOOL noThread, noCodecs;
    } input = {1, nullptr, FALSE, FALSE};
    if (module && Fn<StartupFn>("GdiplusStartup")) started = Fn<StartupFn>("GdiplusStartup")(&token, &input, nullptr) == 0;
  }
  ~TestGdiPlus() {
    if (started) Fn<ShutdownFn>("GdiplusShutdown")(token);
    if (module) FreeLibrary(module);
  }

  // The file decoded; false when it is no PNG or cannot be read.
  bool DecodePng(const std::string& path, Picture* picture) const {
    if (!started) return false;
    std::wstring wide(path.begin(), path.end());
    void* image = nullptr;
    if (Fn<FromFileFn>("GdipCreateBitmapFromFile")(wide.c_str(), &image) != 0) return false;
    GUID format = {};
    Fn<RawFormatFn>("GdipGetImageRawFormat")(image, &format);
    const GUID png = {0xb96b3caf, 0x0728, 0x11d3, {0x9d, 0x7b, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e}};
    UINT width = 0, height = 0;
    Fn<SizeFn>("GdipGetImageWidth")(image, &width);
    Fn<SizeFn>("GdipGetImageHeight")(image, &height);
    picture->width = int(width);
    picture->height = int(height);
    picture->pixels.assign(size_t(width) * height, 0);
    PixelFn getPixel = Fn<PixelFn>("GdipBitmapGetPixel");
    for (UINT y = 0; y < height; ++y)
      for (UINT x = 0; x < width; ++x) {
        DWORD argb = 0;
        getPixel(image, INT(x), INT(y), &argb);
        picture->pixels[size_t(y) * width + x] = RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF);
      }
    Fn<DisposeFn>("GdipDisposeImage")(image);
    return IsEqualGUID(format, png) != 0;
  }
};

// ---------------------------------------------------------------- files

std::string ReadWholeFile(const std::string& path) {
  std::string bytes;
  FILE* f = fopen(path.c_str(), "rb");
  if (!f) return bytes;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, f)) > 0) bytes.append(buffer, n);
  fclose(f);
  return bytes;
}

std::vector<std::string> FilesIn(const std::string& folder) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    if (strcmp(found.cFileName, ".") && strcmp(found.cFileName, "..")) names.push_back(found.cFileName);
  } while (FindNextFileA(search, &found));
  FindClose(search);
  return names;
}

// A fresh folder of the test's own under the temporary folder, emptied and
// removed again at the end.
struct TestFolder {
  std::string path;
  TestFolder() {
    char temp[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, temp);
    path = std::string(temp) + "webcam-picture-test-" + std::to_string(GetCurrentProcessId());
    Clear();
    CreateDirectoryA(path.c_str(), nullptr);
  }
  ~TestFolder() { Clear(); }
  void Clear() {
    for (const std::string& name : FilesIn(path)) {
      std::string file = path + "\\" + name;
      SetFileAttributesA(file.c_str(), FILE_ATTRIBUTE_NORMAL);
      DeleteFileA(file.c_str());
    }
    RemoveDirectoryA(path.c_str());
  }
  std::string File(const char* name) const { return path + "\\" + name; }
};

// ---------------------------------------------------------------- the Save As dialog

// What the plug-in asked GetSaveFileNameA for, and what the window showed
// at that moment (the picture was taken just before).
struct SaveRequest {
  int calls = 0;
  HWND owner = nullptr;
  std::string filter;  // with its NULs, up to the double NUL
  std::string fileName;
  std::string initialDir;
  bool initialDirGiven = false;
  DWORD flags = 0;
  std::string defaultExtension;
  DWORD maxFile = 0;
  ClientPixels shown;   // the capture window before the dialog covered any of it
  ClientPixels screen;  // the screen over it at that moment
};

// How the test answers: the real dialog driven by a timer, or in place of
// the dialog with a path or a cancel.
struct SaveAnswer {
  bool realDialog = false;
  std::string path;  // empty: cancel
  // What the driver saw in the real dialog.
  HWND dialogOwner = nullptr;
  std::string fileNameShown;
  std::string typeShown;
  bool dialogSeen = false;
};

SaveRequest request;
SaveAnswer answer;
HWND captureWindow = nullptr;
decltype(&GetSaveFileNameA) realGetSaveFileName = nullptr;

BOOL CALLBACK FindSaveDialog(HWND window, LPARAM found) {
  char cls[16] = {};
  GetClassNameA(window, cls, sizeof cls);
  if (strcmp(cls, "#32770") == 0 && IsWindowVisible(window) && GetDlgItem(window, IDOK)) {
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
  }
  return TRUE;
}

std::string ControlText(HWND control) {
  char text[MAX_PATH] = {};
  if (control) GetWindowTextA(control, text, sizeof text);
  return text;
}

// The file name field of the Explorer-style dialog: the edit of its combo
// box (cmb13), or the plain edit (edt1).
HWND FileNameField(HWND dialog) {
  if (HWND combo = GetDlgItem(dialog, 0x47C)) {
    if (HWND edit = FindWindowExA(combo, nullptr, "Edit", nullptr)) return edit;
    return combo;
  }
  return GetDlgItem(dialog, 0x480);
}

// Inside the dialog's own loop: types the path and presses Save.
void CALLBACK DriveSaveDialog(HWND, UINT, UINT_PTR timer, DWORD) {
  HWND dialog = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), FindSaveDialog, LPARAM(&dialog));
  if (!dialog || answer.dialogSeen) return;
  answer.dialogSeen = true;
  KillTimer(nullptr, timer);
  answer.dialogOwner = GetWindow(dialog, GW_OWNER);
  HWND field = FileNameField(dialog);
  answer.fileNameShown = ControlText(field);
  HWND types = GetDlgItem(dialog, 0x470);  // cmb1, the file types
  char type[128] = {};
  LRESULT selected = SendMessageA(types, CB_GETCURSEL, 0, 0);
  if (selected >= 0 && SendMessageA(types, CB_GETLBTEXTLEN, WPARAM(selected), 0) < LRESULT(sizeof type))
    SendMessageA(types, CB_GETLBTEXT, WPARAM(selected), LPARAM(type));
  answer.typeShown = type;
  SetWindowTextA(field, answer.path.c_str());
  PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), LPARAM(GetDlgItem(dialog, IDOK)));
}

BOOL WINAPI AnswerSaveFileName(OPENFILENAMEA* ofn) {
  ++request.calls;
  request.shown = ReadClientPixels(captureWindow);
  request.screen = ReadScreenOverClient(captureWindow);
  request.owner = ofn->hwndOwner;
  request.filter.clear();
  for (const char* p = ofn->lpstrFilter; p && *p; p += strlen(p) + 1) request.filter += std::string(p) + '|';
  request.fileName = ofn->lpstrFile ? ofn->lpstrFile : "";
  request.initialDirGiven = ofn->lpstrInitialDir != nullptr;
  request.initialDir = ofn->lpstrInitialDir ? ofn->lpstrInitialDir : "";
  request.flags = ofn->Flags;
  request.defaultExtension = ofn->lpstrDefExt ? ofn->lpstrDefExt : "";
  request.maxFile = ofn->nMaxFile;
  if (answer.realDialog) {
    UINT_PTR timer = SetTimer(nullptr, 0, 50, DriveSaveDialog);
    BOOL chosen = realGetSaveFileName(ofn);
    KillTimer(nullptr, timer);
    return chosen;
  }
  if (answer.path.empty()) return FALSE;  // cancelled
  if (answer.path.size() >= ofn->nMaxFile) return FALSE;
  strcpy(ofn->lpstrFile, answer.path.c_str());
  return TRUE;
}

// ---------------------------------------------------------------- LoadLibraryA without GDI+

decltype(&LoadLibraryA) realLoadLibrary = nullptr;
int gdiplusLoadsRefused = 0;

HMODULE WINAPI LoadLibraryWithoutDrawDib(LPCSTR name) {
  if (name && lstrcmpiA(name, "msvfw32.dll") == 0) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  return realLoadLibrary(name);
}

HMODULE WINAPI LoadLibraryWithoutGdiPlus(LPCSTR name) {
  if (name && lstrcmpiA(name, "gdiplus.dll") == 0) {
    ++gdiplusLoadsRefused;
    SetLastError(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  return realLoadLibrary(name);
}

// LoadLibraryA that notes whether, when GDI+ is asked for, the active
// activation context redirects gdiplus.dll to the side-by-side assembly (on
// Windows XP the only place it is).
int gdiplusLoads = 0, gdiplusLoadsRedirected = 0;

HMODULE WINAPI LoadLibraryNotingContext(LPCSTR name) {
  if (name && lstrcmpiA(name, "gdiplus.dll") == 0) {
    ++gdiplusLoads;
    ACTCTX_SECTION_KEYED_DATA data = {};
    data.cbSize = sizeof data;
    if (FindActCtxSectionStringA(0, nullptr, ACTIVATION_CONTEXT_SECTION_DLL_REDIRECTION, "gdiplus.dll", &data))
      ++gdiplusLoadsRedirected;
  }
  return realLoadLibrary(name);
}

// CreateActCtxA as the plug-in calls it, recorded field by field, then made
// (or refused, for a system where the context cannot be made).
struct ActCtxCall {
  DWORD flags = 0;
  std::string source;  // lpSource, "" when null
  bool resourceIsId = false;
  ULONG_PTR resourceId = 0;
  HMODULE module = nullptr;
};
decltype(&CreateActCtxA) realCreateActCtx = nullptr;
std::vector<ActCtxCall> actCtxCalls;
bool refuseActCtx = false;

HANDLE WINAPI RecordingCreateActCtx(PCACTCTXA context) {
  ActCtxCall call;
  call.flags = context->dwFlags;
  call.source = context->lpSource ? context->lpSource : "";
  call.resourceIsId = (context->dwFlags & ACTCTX_FLAG_RESOURCE_NAME_VALID) && IS_INTRESOURCE(context->lpResourceName);
  if (call.resourceIsId) call.resourceId = reinterpret_cast<ULONG_PTR>(context->lpResourceName);
  if (context->dwFlags & ACTCTX_FLAG_HMODULE_VALID) call.module = context->hModule;
  actCtxCalls.push_back(call);
  if (refuseActCtx) {
    SetLastError(ERROR_SXS_CANT_GEN_ACTCTX);
    return INVALID_HANDLE_VALUE;
  }
  return realCreateActCtx(context);
}

// GdipSaveImageToStream as the plug-in finds it: one that fails.
decltype(&GetProcAddress) realGetProcAddress = nullptr;

int WINAPI FailingSaveImageToStream(void*, void*, const void*, const void*) { return 1; /* GenericError */ }

FARPROC WINAPI GetProcAddressWithFailingEncoder(HMODULE module, LPCSTR name) {
  if (HIWORD(reinterpret_cast<ULONG_PTR>(name)) && strcmp(name, "GdipSaveImageToStream") == 0)
    return reinterpret_cast<FARPROC>(FailingSaveImageToStream);
  return realGetProcAddress(module, name);
}

// GetProcAddress as the plug-in finds it in a GDI+ without the start-up
// function: a library too old or damaged to use.
FARPROC WINAPI GetProcAddressWithoutStartup(HMODULE module, LPCSTR name) {
  if (HIWORD(reinterpret_cast<ULONG_PTR>(name)) && strcmp(name, "GdiplusStartup") == 0) {
    SetLastError(ERROR_PROC_NOT_FOUND);
    return nullptr;
  }
  return realGetProcAddress(module, name);
}

// ---------------------------------------------------------------- the fixture

class PictureTest : public PluginTest {
 protected:
  void SetUp() override {
    PluginTest::SetUp();
    request = SaveRequest();
    answer = SaveAnswer();
    cam_.SetPicture(SimCamTestPattern, 0);
    reg::WriteOverlayColours(CrosshairColour, CircleColour);
    reg::WriteDword("Crosshair broken", 1);
    reg::WriteDword("Crosshair gap", 7);
    reg::WriteDword("Show coords", 1);
    reg::WriteDword("Show pos of axis X", 1);
    reg::WriteDword("Show pos of axis Y", 1);
    simhost::SetDro(800, 12.3456);
    simhost::SetDro(801, -7.5);
  }

  void Open() {
    w_ = OpenCameraWindow();
    ASSERT_NE(w_.camera, nullptr) << "no camera window";
    ASSERT_NE(w_.capture, nullptr) << "no capture window";
    captureWindow = w_.capture;
  }

  // The crosshair turned (angleTenths of a degree) and a pass drawn.
  void TurnCrosshair(int angleTenths) {
    DragThumb(w_.camera, IDC_ANGLE_BAR, angleTenths);
    simhost::PumpMessages(20);
  }

  // Ticks until a refresh pass has grabbed a fresh frame and drawn the
  // overlay over it (the circle, drawn last, is there).
  void RunPassWithGrab() {
    const LONG before = cam_.GrabCount();
    for (int i = 0; i < 4 && cam_.GrabCount() == before; ++i) {
      simhost::Tick();
      WaitUntil([&] { return cam_.GrabCount() != before; }, 1000);
    }
    ASSERT_GT(cam_.GrabCount(), before) << "no tick-driven grab";
    auto circleBack = [&] { return AnyPixelOfColour(w_.capture, 290, 210, 310, 230, CircleColour); };
    ASSERT_TRUE(WaitUntil(circleBack)) << "the pass drew no circle over its frame";
    simhost::PumpMessages(20);
  }

  void Command(int id) {
    SendMessageA(w_.camera, WM_COMMAND, MAKEWPARAM(id, 0), 0);
    simhost::PumpMessages(20);
  }

  // The part of the capture window's client area the camera window lets
  // show, in the capture window's client coordinates.
  RECT ShownPart() const {
    RECT capture = {}, camera = {};
    GetClientRect(w_.capture, &capture);
    GetClientRect(w_.camera, &camera);
    MapWindowPoints(w_.camera, w_.capture, reinterpret_cast<POINT*>(&camera), 2);
    RECT shown = {};
    IntersectRect(&shown, &capture, &camera);
    return shown;
  }

  // The picture against the window's pixels where the window shows it, and
  // elsewhere against the driver's last frame, where only the overlay's
  // colours may stand instead; the overlay must reach there too.
  void ExpectPictureAsShown(const Picture& picture, const ClientPixels& shown, const RECT& part) {
    ASSERT_EQ(640, picture.width);
    ASSERT_EQ(480, picture.height);
    ASSERT_GE(shown.width, int(part.right));
    ASSERT_GE(shown.height, int(part.bottom));
    int wrong = 0, compared = 0, hiddenOverlay = 0, crosshairShown = 0;
    std::string firstWrong;
    for (int y = 0; y < picture.height; ++y) {
      for (int x = 0; x < picture.width; ++x) {
        const COLORREF got = picture.At(x, y);
        const bool inShownPart = x >= part.left && x < part.right && y >= part.top && y < part.bottom;
        bool ok;
        if (inShownPart) {
          ok = got == shown.At(x, y);
          ++compared;
          if (got == CrosshairColour) ++crosshairShown;
        } else {
          const bool overlay = got == CrosshairColour || got == CircleColour;
          ok = overlay || got == cam_.FramePixel(x, y);
          if (overlay && got != cam_.FramePixel(x, y)) ++hiddenOverlay;
        }
        if (!ok && wrong++ < 8)
          firstWrong += " (" + std::to_string(x) + "," + std::to_string(y) + ")=" + Hex(got) +
                        (inShownPart ? " shown " + Hex(shown.At(x, y)) : " frame " + Hex(cam_.FramePixel(x, y)));
      }
    }
    EXPECT_EQ(0, wrong) << "pixels unlike the window's:" << firstWrong;
    EXPECT_GT(compared, 100 * 100) << "too little of the window to compare";
    EXPECT_GT(crosshairShown, 100) << "no crosshair in the shown part";
    const bool partHidden = part.right < 640 || part.bottom < 480;
    if (partHidden) EXPECT_GT(hiddenOverlay, 0) << "the overlay stops where the window does";
  }

  Picture SavedPicture(const std::string& path) {
    Picture picture;
    EXPECT_TRUE(gdiplus_.DecodePng(path, &picture)) << path << " is no PNG";
    return picture;
  }

  const SimCamApi& cam_ = SimCam();
  CameraWindows w_;
  TestFolder folder_;
  TestGdiPlus gdiplus_;
};

// The operator's way through the real Save As dialog: the picture with the
// read-out, a turned crosshair and the gap setting, saved as a PNG of the
// frame's size that equals the window pixel for pixel; the dialog is owned
// by the camera window and offers the PNG type and a name from the clock.
TEST_F(PictureTest, SavedThroughTheRealDialogAsTheWindowShowsIt) {
  ASSERT_TRUE(gdiplus_.started) << "the test's own GDI+";
  ImportPatch save(simhost::PluginModule(), "comdlg32.dll", "GetSaveFileNameA",
                   reinterpret_cast<const void*>(AnswerSaveFileName));
  ASSERT_TRUE(save.applied());
  realGetSaveFileName = save.original<decltype(&GetSaveFileNameA)>();
  Open();
  TurnCrosshair(300);  // 30.0 degrees
  const std::string path = folder_.File("first.png");
  answer.realDialog = true;
  answer.path = path;
  const LONG grabs = cam_.GrabCount();
  Command(IDM_SAVE_PICTURE);

  EXPECT_TRUE(answer.dialogSeen) << "no Save As dialog";
  EXPECT_EQ(w_.camera, answer.dialogOwner);
  EXPECT_EQ("PNG (*.png)", answer.typeShown);
  EXPECT_EQ(request.fileName, answer.fileNameShown);
  EXPECT_TRUE(BoxesShown({}));
  EXPECT_EQ(grabs + 1, cam_.GrabCount()) << "one fresh frame for the picture";
  ASSERT_EQ(1, request.calls);
  ExpectPictureAsShown(SavedPicture(path), request.shown, ShownPart());
  EXPECT_EQ((std::vector<std::string>{"first.png"}), FilesIn(folder_.path)) << "a temporary file was left";
}

// The request itself: owner, filter, the default name from the local time,
// the flags that keep the host's current folder and ask before replacing;
// the next dialog opens in the folder of the last save; a cancel saves
// nothing. The crosshair at 0 degrees shows its gap.
TEST_F(PictureTest, SaveAsRequestAndTheFolderOfTheLastSave) {
  ImportPatch save(simhost::PluginModule(), "comdlg32.dll", "GetSaveFileNameA",
                   reinterpret_cast<const void*>(AnswerSaveFileName));
  ASSERT_TRUE(save.applied());
  Open();
  TurnCrosshair(0);
  char cwdBefore[MAX_PATH] = {};
  GetCurrentDirectoryA(MAX_PATH, cwdBefore);

  answer.path = folder_.File("gap.png");
  const time_t before = time(nullptr);
  Command(IDM_SAVE_PICTURE);
  const time_t after = time(nullptr);
  ASSERT_EQ(1, request.calls);
  EXPECT_EQ(w_.camera, request.owner);
  EXPECT_EQ("PNG (*.png)|*.png|", request.filter);
  EXPECT_FALSE(request.initialDirGiven) << "no folder saved into yet: " << request.initialDir;
  EXPECT_EQ("png", request.defaultExtension);
  EXPECT_GE(request.maxFile, DWORD(MAX_PATH));
  for (DWORD flag : {DWORD(OFN_OVERWRITEPROMPT), DWORD(OFN_NOCHANGEDIR), DWORD(OFN_PATHMUSTEXIST)})
    EXPECT_TRUE(request.flags & flag) << std::hex << flag;
  // webcam-YYYYMMDD-HHMMSS.png from the local time while the command ran.
  bool nameFromClock = false;
  for (time_t t = before; t <= after && !nameFromClock; ++t) {
    char name[64];
    strftime(name, sizeof name, "webcam-%Y%m%d-%H%M%S.png", localtime(&t));
    nameFromClock = request.fileName == name;
  }
  EXPECT_TRUE(nameFromClock) << request.fileName;
  ExpectPictureAsShown(SavedPicture(answer.path), request.shown, ShownPart());

  // The second save opens in the folder of the first; cancelled, it writes nothing.
  answer.path.clear();
  Command(IDM_SAVE_PICTURE);
  ASSERT_EQ(2, request.calls);
  EXPECT_TRUE(request.initialDirGiven);
  EXPECT_EQ(0, lstrcmpiA(folder_.path.c_str(), request.initialDir.c_str())) << request.initialDir;
  EXPECT_EQ((std::vector<std::string>{"gap.png"}), FilesIn(folder_.path));
  EXPECT_TRUE(BoxesShown({}));
  char cwdAfter[MAX_PATH] = {};
  GetCurrentDirectoryA(MAX_PATH, cwdAfter);
  EXPECT_STREQ(cwdBefore, cwdAfter) << "the host's current folder moved";
}

// Another window over half of the camera window while the picture is taken:
// the file is whole and equals the window once uncovered and drawn again.
// The workpiece does not change from frame to frame, so a pass after the
// cover is gone shows the same frame.
TEST_F(PictureTest, SavedWholeWhileAnotherWindowCoversHalfOfTheCameraWindow) {
  ImportPatch save(simhost::PluginModule(), "comdlg32.dll", "GetSaveFileNameA",
                   reinterpret_cast<const void*>(AnswerSaveFileName));
  ASSERT_TRUE(save.applied());
  cam_.SetPicture(SimCamWorkpiece, 0);
  cam_.SetMachinePosition(12.3, 7.7);
  Open();
  TurnCrosshair(450);
  RECT capture = {};
  GetWindowRect(w_.capture, &capture);
  HWND cover = CreateWindowExA(WS_EX_TOPMOST, "STATIC", "cover", WS_POPUP | WS_VISIBLE, capture.left, capture.top,
                               (capture.right - capture.left) / 2, capture.bottom - capture.top, nullptr, nullptr,
                               GetModuleHandleA(nullptr), nullptr);
  ASSERT_NE(cover, nullptr);
  simhost::PumpMessages(50);
  answer.path = folder_.File("covered.png");
  Command(IDM_SAVE_PICTURE);
  ASSERT_EQ(1, request.calls);
  // The screen showed the cover over the window's left half: a picture read
  // from the screen would show it too.
  const ClientPixels covered = request.screen;
  DestroyWindow(cover);
  simhost::PumpMessages(50);

  // A pass grabs the same frame again and draws the overlay over it.
  RunPassWithGrab();
  const ClientPixels uncovered = ReadClientPixels(w_.capture);
  const Picture picture = SavedPicture(answer.path);
  ExpectPictureAsShown(picture, uncovered, ShownPart());
  int differing = 0;
  for (int y = 0; y < 400; y += 4)
    for (int x = 0; x < 300; x += 4) differing += covered.At(x, y) != uncovered.At(x, y);
  EXPECT_GT(differing, 100) << "the cover did not hide the window on the screen; the test proves nothing";
}

// A 640 x 480 frame in a camera window made smaller than it: the picture
// has the frame's full size; the overlay reaches beyond what shows.
TEST_F(PictureTest, FullFrameWhileTheWindowShowsLess) {
  ImportPatch save(simhost::PluginModule(), "comdlg32.dll", "GetSaveFileNameA",
                   reinterpret_cast<const void*>(AnswerSaveFileName));
  ASSERT_TRUE(save.applied());
  Open();
  TurnCrosshair(300);
  SetWindowPos(w_.camera, nullptr, 0, 0, 400, 320, SWP_NOMOVE | SWP_NOZORDER);
  simhost::PumpMessages(50);
  const RECT part = ShownPart();
  ASSERT_LT(part.right, 400);
  ASSERT_LT(part.bottom, 320);
  answer.path = folder_.File("small.png");
  Command(IDM_SAVE_PICTURE);
  ASSERT_EQ(1, request.calls);
  ExpectPictureAsShown(SavedPicture(answer.path), request.shown, part);
}

// Files that cannot be written: the box says so with the system's reason,
// and nothing is left in the folder (an old file stays as it was).
TEST_F(PictureTest, FileThatCannotBeWrittenGivesTheSystemsReasonAndLeavesNothing) {
  ImportPatch save(simhost::PluginModule(), "comdlg32.dll", "GetSaveFileNameA",
                   reinterpret_cast<const void*>(AnswerSaveFileName));
  ASSERT_TRUE(save.applied());
  Open();
  const std::string readOnly = folder_.File("read-only.png");
  {
    FILE* f = fopen(readOnly.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fputs("the old picture", f);
    fclose(f);
  }
  ASSERT_TRUE(SetFileAttributesA(readOnly.c_str(), FILE_ATTRIBUTE_READONLY));
  const struct {
    std::string path;
    DWORD reason;
  } rows[] = {
      {folder_.File("no-such-folder\\picture.png"), ERROR_PATH_NOT_FOUND},
      {readOnly, ERROR_ACCESS_DENIED},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.path);
    boxes::Clear();
    answer.path = row.path;
    Command(IDM_SAVE_PICTURE);
    EXPECT_TRUE(BoxesShown({{ErrorCaption, "The picture was not saved.\n" + Reason(row.reason), BoxIcon::Error,
                             {IDOK}, BoxModality::Application}}));
    EXPECT_EQ((std::vector<std::string>{"read-only.png"}), FilesIn(folder_.path));
    EXPECT_EQ("the old picture", ReadWholeFile(readOnly));
  }
  // The folder of a failed save is not remembered.
  answer.path.clear();
  Command(IDM_SAVE_PICTURE);
  EXPECT_FALSE(request.initialDirGiven) << request.initialDir;
}

// The clipboard's bitmap: a CF_DIB of the frame's size, 24 bits a pixel
// (BITMAPINFOHEADER, BI_RGB), bottom row first, owned by the camera window,
// equal to the window pixel for pixel.
TEST_F(PictureTest, CopiedToTheClipboardAsTheWindowShowsIt) {
  Open();
  TurnCrosshair(300);
  SetWindowPos(w_.camera, nullptr, 0, 0, 500, 400, SWP_NOMOVE | SWP_NOZORDER);
  simhost::PumpMessages(50);
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  CloseClipboard();

  Command(IDM_COPY_PICTURE);
  const ClientPixels shown = ReadClientPixels(w_.capture);
  EXPECT_TRUE(BoxesShown({}));
  EXPECT_EQ(w_.camera, GetClipboardOwner());
  ASSERT_TRUE(OpenClipboard(nullptr));
  HANDLE data = GetClipboardData(CF_DIB);
  ASSERT_NE(data, nullptr) << "no CF_DIB on the clipboard";
  const BITMAPINFOHEADER* header = static_cast<const BITMAPINFOHEADER*>(GlobalLock(data));
  ASSERT_NE(header, nullptr);
  Picture picture;
  EXPECT_EQ(DWORD(sizeof(BITMAPINFOHEADER)), header->biSize);
  EXPECT_EQ(640, header->biWidth);
  EXPECT_EQ(480, header->biHeight) << "bottom row first";
  EXPECT_EQ(DWORD(BI_RGB), header->biCompression);
  // 24 bits a pixel, rows of whole DWORDs, no colour table: the rows follow
  // the header.
  EXPECT_EQ(1, header->biPlanes);
  EXPECT_EQ(24, header->biBitCount);
  EXPECT_EQ(0u, header->biClrUsed);
  const int bytesPerPixel = 3;
  const size_t stride = (size_t(640) * bytesPerPixel + 3) & ~size_t(3);
  EXPECT_EQ(DWORD(stride * 480), header->biSizeImage);
  EXPECT_GE(GlobalSize(data), sizeof(BITMAPINFOHEADER) + stride * 480);
  if (header->biWidth == 640 && header->biHeight == 480 && header->biBitCount == 24 &&
      GlobalSize(data) >= sizeof *header + stride * 480) {
    const unsigned char* bits = reinterpret_cast<const unsigned char*>(header + 1);
    picture.width = 640;
    picture.height = 480;
    picture.pixels.resize(640 * 480);
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x) {
        const unsigned char* p = bits + size_t(479 - y) * stride + size_t(x) * bytesPerPixel;
        picture.pixels[size_t(y) * 640 + x] = RGB(p[2], p[1], p[0]);
      }
  }
  GlobalUnlock(data);
  CloseClipboard();
  ExpectPictureAsShown(picture, shown, ShownPart());
}

// What a picture asks of the driver, and a driver that cannot give one:
// the format, the frame callback set for exactly one grab and taken off
// again. A refused request gives the box, and the clipboard stays as it was.
TEST_F(PictureTest, DriverRequestsOfAPictureAndTheirFailures) {
  Open();
  const LRESULT formatSize = LRESULT(sizeof(BITMAPINFOHEADER));
  const struct Row {
    const char* name;
    UINT failing;  // 0: none
    std::vector<CaptureRequestRow> requests;
  } rows[] = {
      {"every request answered",
       0,
       {{WM_CAP_GET_VIDEOFORMAT, 0, false, formatSize},
        {WM_CAP_GET_VIDEOFORMAT, WPARAM(formatSize), true, formatSize},
        {WM_CAP_SET_CALLBACK_FRAME, 0, true, TRUE},
        {WM_CAP_GRAB_FRAME, 0, false, TRUE},
        {WM_CAP_SET_CALLBACK_FRAME, 0, false, TRUE}}},
      {"no format", WM_CAP_GET_VIDEOFORMAT, {{WM_CAP_GET_VIDEOFORMAT, 0, false, 0}}},
      {"no frame callback",
       WM_CAP_SET_CALLBACK_FRAME,
       {{WM_CAP_GET_VIDEOFORMAT, 0, false, formatSize},
        {WM_CAP_GET_VIDEOFORMAT, WPARAM(formatSize), true, formatSize},
        {WM_CAP_SET_CALLBACK_FRAME, 0, true, 0}}},
      {"no grab",
       WM_CAP_GRAB_FRAME,
       {{WM_CAP_GET_VIDEOFORMAT, 0, false, formatSize},
        {WM_CAP_GET_VIDEOFORMAT, WPARAM(formatSize), true, formatSize},
        {WM_CAP_SET_CALLBACK_FRAME, 0, true, TRUE},
        {WM_CAP_GRAB_FRAME, 0, false, 0},
        {WM_CAP_SET_CALLBACK_FRAME, 0, false, TRUE}}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    CloseClipboard();
    if (row.failing) cam_.SetFailing(row.failing, 1);
    cam_.ClearRequests();
    boxes::Clear();
    Command(IDM_COPY_PICTURE);
    if (row.failing) cam_.SetFailing(row.failing, 0);
    EXPECT_TRUE(SameSequence(CaptureRequests(), row.requests));
    if (row.failing) {
      EXPECT_TRUE(BoxesShown({{ErrorCaption, "The picture was not copied to the clipboard.\nThe camera delivered no frame.",
                               BoxIcon::Error, {IDOK}, BoxModality::Application}}));
      EXPECT_FALSE(IsClipboardFormatAvailable(CF_DIB));
    } else {
      EXPECT_TRUE(BoxesShown({}));
      EXPECT_TRUE(IsClipboardFormatAvailable(CF_DIB));
    }
  }
}

struct ClipboardHolder {
  HANDLE opened, release;
};

DWORD WINAPI HoldClipboard(LPVOID param) {
  ClipboardHolder* holder = static_cast<ClipboardHolder*>(param);
  if (!OpenClipboard(nullptr)) return 1;
  SetEvent(holder->opened);
  WaitForSingleObject(holder->release, 10000);
  CloseClipboard();
  return 0;
}

// A clipboard another program holds open: the box with the system's reason,
// and the clipboard as it was.
TEST_F(PictureTest, ClipboardHeldElsewhereGivesTheSystemsReason) {
  Open();
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  CloseClipboard();
  ClipboardHolder holding = {CreateEventA(nullptr, TRUE, FALSE, nullptr), CreateEventA(nullptr, TRUE, FALSE, nullptr)};
  HANDLE holder = CreateThread(nullptr, 0, HoldClipboard, &holding, 0, nullptr);
  ASSERT_TRUE(holder);
  ASSERT_EQ(WAIT_OBJECT_0, WaitForSingleObject(holding.opened, 5000)) << "the other thread could not open it";
  Command(IDM_COPY_PICTURE);
  SetEvent(holding.release);
  WaitForSingleObject(holder, 5000);
  CloseHandle(holder);
  CloseHandle(holding.opened);
  CloseHandle(holding.release);
  EXPECT_TRUE(BoxesShown({{ErrorCaption, "The picture was not copied to the clipboard.\n" + Reason(ERROR_ACCESS_DENIED),
                           BoxIcon::Error, {IDOK}, BoxModality::Application}}));
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_DIB));
}

// Without the system's image library the plug-in says so before any dialog,
// and runs on: the refresh passes still draw, and "Copy picture", which
// needs no encoder, still works.
TEST_F(PictureTest, ImageLibraryMissingGivesTheBoxAndThePlugInRunsOn) {
  ImportPatch load(simhost::PluginModule(), "kernel32.dll", "LoadLibraryA",
                   reinterpret_cast<const void*>(LoadLibraryWithoutGdiPlus));
  ASSERT_TRUE(load.applied());
  realLoadLibrary = load.original<decltype(&LoadLibraryA)>();
  ImportPatch save(simhost::PluginModule(), "comdlg32.dll", "GetSaveFileNameA",
                   reinterpret_cast<const void*>(AnswerSaveFileName));
  ASSERT_TRUE(save.applied());
  gdiplusLoadsRefused = 0;
  Open();
  answer.path = folder_.File("never.png");
  Command(IDM_SAVE_PICTURE);
  EXPECT_EQ(1, gdiplusLoadsRefused);
  EXPECT_TRUE(BoxesShown({{ErrorCaption,
                           "The picture was not saved.\nThe system's image library (GDI+, gdiplus.dll) is missing.",
                           BoxIcon::Error, {IDOK}, BoxModality::Application}}));
  EXPECT_EQ(0, request.calls) << "the dialog opened for nothing";
  EXPECT_TRUE(FilesIn(folder_.path).empty());

  // Ticks go on drawing the overlay over fresh frames.
  for (int pass = 0; pass < 3; ++pass) {
    SCOPED_TRACE(pass);
    RunPassWithGrab();
  }
  boxes::Clear();
  Command(IDM_COPY_PICTURE);
  EXPECT_TRUE(BoxesShown({}));
  EXPECT_TRUE(IsClipboardFormatAvailable(CF_DIB));
}

// A GDI+ that loads but lacks a function it needs is no image library
// either: the same box before any dialog, nothing written.
TEST_F(PictureTest, ImageLibraryWithoutItsFunctionsGivesTheMissingLibraryBox) {
  ImportPatch find(simhost::PluginModule(), "kernel32.dll", "GetProcAddress",
                   reinterpret_cast<const void*>(GetProcAddressWithoutStartup));
  ASSERT_TRUE(find.applied());
  realGetProcAddress = find.original<decltype(&GetProcAddress)>();
  ImportPatch save(simhost::PluginModule(), "comdlg32.dll", "GetSaveFileNameA",
                   reinterpret_cast<const void*>(AnswerSaveFileName));
  ASSERT_TRUE(save.applied());
  Open();
  answer.path = folder_.File("never.png");
  Command(IDM_SAVE_PICTURE);
  EXPECT_TRUE(BoxesShown({{ErrorCaption,
                           "The picture was not saved.\nThe system's image library (GDI+, gdiplus.dll) is missing.",
                           BoxIcon::Error, {IDOK}, BoxModality::Application}}));
  EXPECT_EQ(0, request.calls) << "the dialog opened for nothing";
  EXPECT_TRUE(FilesIn(folder_.path).empty());
}

// Without DrawDib (msvfw32.dll) no frame can be drawn: both commands say
// so, and the clipboard stays as it was.
TEST_F(PictureTest, NoDrawDibGivesTheBoxForBothCommands) {
  ImportPatch load(simhost::PluginModule(), "kernel32.dll", "LoadLibraryA",
                   reinterpret_cast<const void*>(LoadLibraryWithoutDrawDib));
  ASSERT_TRUE(load.applied());
  realLoadLibrary = load.original<decltype(&LoadLibraryA)>();
  ImportPatch save(simhost::PluginModule(), "comdlg32.dll", "GetSaveFileNameA",
                   reinterpret_cast<const void*>(AnswerSaveFileName));
  ASSERT_TRUE(save.applied());
  Open();
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  CloseClipboard();
  answer.path = folder_.File("never.png");
  Command(IDM_SAVE_PICTURE);
  Command(IDM_COPY_PICTURE);
  EXPECT_TRUE(BoxesShown({{ErrorCaption, "The picture was not saved.\nThe camera's frame could not be drawn.",
                           BoxIcon::Error, {IDOK}, BoxModality::Application},
                          {ErrorCaption, "The picture was not copied to the clipboard.\nThe camera's frame could not be drawn.",
                           BoxIcon::Error, {IDOK}, BoxModality::Application}}));
  EXPECT_EQ(0, request.calls);
  EXPECT_TRUE(FilesIn(folder_.path).empty());
  EXPECT_FALSE(IsClipboardFormatAvailable(CF_DIB));
}

// GDI+ is loaded inside the plug-in's own activation context, which names
// the side-by-side assembly, and the picture is saved.
TEST_F(PictureTest, ImageLibraryLoadedThroughTheSideBySideAssembly) {
  ImportPatch load(simhost::PluginModule(), "kernel32.dll", "LoadLibraryA",
                   reinterpret_cast<const void*>(LoadLibraryNotingContext));
  ASSERT_TRUE(load.applied());
  realLoadLibrary = load.original<decltype(&LoadLibraryA)>();
  ImportPatch save(simhost::PluginModule(), "comdlg32.dll", "GetSaveFileNameA",
                   reinterpret_cast<const void*>(AnswerSaveFileName));
  ASSERT_TRUE(save.applied());
  gdiplusLoads = gdiplusLoadsRedirected = 0;
  Open();
  answer.path = folder_.File("sxs.png");
  Command(IDM_SAVE_PICTURE);
  EXPECT_TRUE(BoxesShown({}));
  EXPECT_EQ(1, gdiplusLoads);
  EXPECT_EQ(1, gdiplusLoadsRedirected) << "loaded outside the context that names the assembly";
  EXPECT_EQ((std::vector<std::string>{"sxs.png"}), FilesIn(folder_.path));
}

// The activation context around GDI+'s load is made as Windows XP SP3
// accepts it: from the plug-in's full path (lpSource) and its manifest
// resource 3, the module handle alongside. Where the context cannot be made
// the ordinary search is tried, and the picture is still saved where the
// system has the library there.
TEST_F(PictureTest, ImageLibraryContextIsMadeFromThePlugInsPathAndManifest) {
  char path[MAX_PATH] = {};
  const DWORD length = GetModuleFileNameA(simhost::PluginModule(), path, sizeof path);
  ASSERT_TRUE(length > 0 && length < sizeof path);
  const struct {
    const char* what;
    bool refused;
    int redirected;  // GDI+ loads inside a context that names the assembly
  } rows[] = {
      {"context made", false, 1},
      {"context refused", true, 0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    ImportPatch context(simhost::PluginModule(), "kernel32.dll", "CreateActCtxA",
                        reinterpret_cast<const void*>(RecordingCreateActCtx));
    ASSERT_TRUE(context.applied());
    realCreateActCtx = context.original<decltype(&CreateActCtxA)>();
    ImportPatch load(simhost::PluginModule(), "kernel32.dll", "LoadLibraryA",
                     reinterpret_cast<const void*>(LoadLibraryNotingContext));
    ASSERT_TRUE(load.applied());
    realLoadLibrary = load.original<decltype(&LoadLibraryA)>();
    ImportPatch save(simhost::PluginModule(), "comdlg32.dll", "GetSaveFileNameA",
                     reinterpret_cast<const void*>(AnswerSaveFileName));
    ASSERT_TRUE(save.applied());
    actCtxCalls.clear();
    refuseActCtx = row.refused;
    gdiplusLoads = gdiplusLoadsRedirected = 0;
    if (!w_.camera) Open();
    request = SaveRequest();
    answer = SaveAnswer();
    boxes::Clear();
    const std::string name = row.refused ? "refused.png" : "made.png";
    answer.path = folder_.File(name.c_str());
    Command(IDM_SAVE_PICTURE);
    refuseActCtx = false;

    ASSERT_EQ(actCtxCalls.size(), 1u);
    const ActCtxCall& call = actCtxCalls[0];
    EXPECT_TRUE(call.flags & ACTCTX_FLAG_RESOURCE_NAME_VALID) << std::hex << call.flags;
    EXPECT_EQ(call.flags & ~DWORD(ACTCTX_FLAG_RESOURCE_NAME_VALID | ACTCTX_FLAG_HMODULE_VALID), 0u)
        << "no other way to the manifest: " << std::hex << call.flags;
    EXPECT_EQ(call.source, std::string(path)) << "the plug-in's own full path";
    EXPECT_TRUE(call.resourceIsId);
    EXPECT_EQ(call.resourceId, 3u) << "the manifest that names GDI+";
    if (call.flags & ACTCTX_FLAG_HMODULE_VALID) EXPECT_EQ(call.module, simhost::PluginModule());
    EXPECT_EQ(gdiplusLoads, 1);
    EXPECT_EQ(gdiplusLoadsRedirected, row.redirected);
    EXPECT_TRUE(BoxesShown({}));
    EXPECT_EQ(request.calls, 1);
    std::vector<std::string> files = FilesIn(folder_.path);
    EXPECT_NE(std::find(files.begin(), files.end(), name), files.end()) << "not saved";
  }
}

// The library is there but does not encode: the box says so before any
// dialog, and nothing is written.
TEST_F(PictureTest, PictureTheLibraryCannotEncodeGivesTheBox) {
  ImportPatch find(simhost::PluginModule(), "kernel32.dll", "GetProcAddress",
                   reinterpret_cast<const void*>(GetProcAddressWithFailingEncoder));
  ASSERT_TRUE(find.applied());
  realGetProcAddress = find.original<decltype(&GetProcAddress)>();
  ImportPatch save(simhost::PluginModule(), "comdlg32.dll", "GetSaveFileNameA",
                   reinterpret_cast<const void*>(AnswerSaveFileName));
  ASSERT_TRUE(save.applied());
  Open();
  answer.path = folder_.File("never.png");
  Command(IDM_SAVE_PICTURE);
  EXPECT_TRUE(BoxesShown({{ErrorCaption, "The picture was not saved.\nThe picture could not be encoded as PNG.",
                           BoxIcon::Error, {IDOK}, BoxModality::Application}}));
  EXPECT_EQ(0, request.calls) << "the dialog opened for nothing";
  EXPECT_TRUE(FilesIn(folder_.path).empty());
}

}  // namespace
