// CPU time of the whole set-up with the camera window open, against a floor.
//
//   bash scripts/cpu.sh [seconds]
//
// (the script sets WEBCAM_CPU_PIDS, see below, and runs this program under
// Wine with a prefix and an X server of its own). For 640x480 and
// 1920x1080 it runs, in the same process and interleaved round by round,
//   plug-in: webcam.dll's camera window open with the read-out of X, Y and Z
//            on, the host calling Update at a fixed rate;
//   floor:   a bare capture window of the same size in a window of its own
//            and a worker thread that sends it one grab per tick, signalled
//            as the plug-in signals its refresh thread (only while idle);
// first at 100 ticks a second (ten times the host's pace, so that the passes
// and not the idle loop dominate), then at the host's real 10 a second, then
// with no ticks at all (what the open window costs while nothing is drawn).
// The floor's window stands where the plug-in's picture does, so that both
// show the same part of a frame that is larger than the screen. Beside the
// plug-in's own display run its steady picture and the steady picture
// zoomed 2x and fitted ("Steady picture", "Picture zoom"), interleaved with
// the other two; at the end the flicker of a crosshair pixel with and without the
// steady picture, sampled from another thread every half millisecond.
// Each figure is the CPU time of this process, of wineserver and of the X
// server over the measured seconds: the sum over each process's threads of
// the first field of /proc/<pid>/task/<tid>/schedstat (nanoseconds), read
// through Wine's Z: drive. WEBCAM_CPU_PIDS holds the three Unix process ids,
// "<this process> <wineserver> <X server>"; the program checks the first
// against /proc/<pid>/cmdline. No thread of this process starts or ends
// while a round is measured, so none of its time is lost.
#include <windows.h>
// after windows.h
#include <vfw.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "host.h"
#include "simcam.h"

namespace {

// ---------------------------------------------------------------- CPU time from /proc

unsigned long pids[3];
const char* const PidNames[3] = {"host", "wineserver", "X server"};

// Nanoseconds on the CPU of every live thread of the Unix process.
unsigned long long ProcessCpuNs(unsigned long pid) {
  char pattern[64];
  snprintf(pattern, sizeof pattern, "Z:\\proc\\%lu\\task\\*", pid);
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA(pattern, &found);
  if (search == INVALID_HANDLE_VALUE) return 0;
  unsigned long long total = 0;
  do {
    if (found.cFileName[0] < '0' || found.cFileName[0] > '9') continue;
    char path[96];
    snprintf(path, sizeof path, "Z:\\proc\\%lu\\task\\%.16s\\schedstat", pid, found.cFileName);
    FILE* f = fopen(path, "r");
    if (!f) continue;
    unsigned long long ns = 0;
    if (fscanf(f, "%llu", &ns) == 1) total += ns;
    fclose(f);
  } while (FindNextFileA(search, &found));
  FindClose(search);
  return total;
}

struct CpuSample {
  unsigned long long ns[3];
};

CpuSample SampleCpu() {
  CpuSample s;
  for (int i = 0; i < 3; ++i) s.ns[i] = ProcessCpuNs(pids[i]);
  return s;
}

bool ReadPids() {
  const char* text = getenv("WEBCAM_CPU_PIDS");
  if (!text || sscanf(text, "%lu %lu %lu", &pids[0], &pids[1], &pids[2]) != 3) {
    fprintf(stderr, "WEBCAM_CPU_PIDS is not set: run this through scripts/cpu.sh\n");
    return false;
  }
  char path[64], cmdline[512] = {};
  snprintf(path, sizeof path, "Z:\\proc\\%lu\\cmdline", pids[0]);
  FILE* f = fopen(path, "rb");
  size_t n = f ? fread(cmdline, 1, sizeof cmdline - 1, f) : 0;
  if (f) fclose(f);
  for (size_t i = 0; i < n; ++i)
    if (!cmdline[i]) cmdline[i] = ' ';
  if (!strstr(cmdline, "bench_cpu")) {
    fprintf(stderr, "process %lu is not this program (%s)\n", pids[0], cmdline);
    return false;
  }
  return true;
}

// ---------------------------------------------------------------- the two set-ups

SimCamApi camera;

// What a set-up does on each tick, and how it opens and closes.
class Setup {
 public:
  virtual ~Setup() = default;
  virtual bool Open(int width, int height) = 0;
  virtual void Tick() = 0;
  virtual void Close() = 0;
};

// Where the plug-in's picture stands on the screen: the floor's window is
// put there, so that both show the same part of their frame.
POINT pictureOrigin = {0, 0};

// Writes one of the camera window's settings as the plug-in stores it.
void StoreSetting(const char* name, DWORD value) {
  HKEY key = nullptr;
  RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Lumatek\\DirereVovOdo", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                  nullptr);
  RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
  RegCloseKey(key);
}

// The camera window as the operator set it: the capture window's own
// display, the steady picture, or the steady picture zoomed.
class PluginSetup : public Setup {
 public:
  PluginSetup(DWORD steady = 0, DWORD zoom = 1) : steady_(steady), zoom_(zoom) {}
  bool Open(int width, int height) override {
    camera.SetFormat(width, height, 0);
    StoreSetting("Steady picture", steady_);
    StoreSetting("Picture zoom", zoom_);
    simhost::SendPluginMenuCommand();
    HWND window = simhost::FindCameraWindow();
    RECT picture;
    if (window && GetWindowRect(GetDlgItem(window, 40001), &picture)) pictureOrigin = {picture.left, picture.top};
    return window != nullptr;
  }
  void Tick() override {
    simhost::AdvanceMachine();
    simhost::Plugin().Update();
  }
  void Close() override {
    if (HWND window = simhost::FindCameraWindow()) SendMessageA(window, WM_CLOSE, 0, 0);
    simhost::PumpMessages(0);
  }

 private:
  DWORD steady_, zoom_;
};

// A bare capture window and a worker that grabs one frame per signal.
class FloorSetup : public Setup {
 public:
  bool Open(int width, int height) override {
    static bool registered = false;
    if (!registered) {
      WNDCLASSA wc = {};
      wc.lpfnWndProc = DefWindowProcA;
      wc.hInstance = GetModuleHandleA(nullptr);
      wc.lpszClassName = "FloorFrame";
      registered = RegisterClassA(&wc) != 0;
    }
    camera.SetFormat(width, height, 0);
    frame_ = CreateWindowA("FloorFrame", "floor", WS_POPUP | WS_VISIBLE, pictureOrigin.x, pictureOrigin.y, width,
                           height, simhost::MainWindow(), nullptr, GetModuleHandleA(nullptr), nullptr);
    capture_ = capCreateCaptureWindowA("floor", WS_CHILD | WS_VISIBLE, 0, 0, width, height, frame_, 1);
    if (!capture_ || !SendMessageA(capture_, WM_CAP_DRIVER_CONNECT, 0, 0)) return false;
    wake_ = CreateEventA(nullptr, FALSE, FALSE, nullptr);
    stop_ = 0;
    busy_ = 0;
    worker_ = CreateThread(nullptr, 0, Worker, this, 0, nullptr);
    return worker_ != nullptr;
  }
  void Tick() override {
    simhost::AdvanceMachine();
    if (InterlockedCompareExchange(&busy_, 1, 0) == 0) SetEvent(wake_);
  }
  void Close() override {
    stop_ = 1;
    SetEvent(wake_);
    while (MsgWaitForMultipleObjects(1, &worker_, FALSE, INFINITE, QS_SENDMESSAGE) == WAIT_OBJECT_0 + 1)
      simhost::PumpMessages(0);
    CloseHandle(worker_);
    CloseHandle(wake_);
    SendMessageA(capture_, WM_CAP_DRIVER_DISCONNECT, 0, 0);
    DestroyWindow(frame_);
    simhost::PumpMessages(0);
  }

 private:
  static DWORD WINAPI Worker(LPVOID param) {
    FloorSetup* self = static_cast<FloorSetup*>(param);
    for (;;) {
      WaitForSingleObject(self->wake_, INFINITE);
      if (self->stop_) return 0;
      SendMessageA(self->capture_, WM_CAP_GRAB_FRAME, 0, 0);
      InterlockedExchange(&self->busy_, 0);
    }
  }
  HWND frame_ = nullptr, capture_ = nullptr;
  HANDLE wake_ = nullptr, worker_ = nullptr;
  volatile LONG stop_ = 0, busy_ = 0;
};

// ---------------------------------------------------------------- rounds

double Now() {
  LARGE_INTEGER counter, frequency;
  QueryPerformanceCounter(&counter);
  QueryPerformanceFrequency(&frequency);
  return double(counter.QuadPart) / double(frequency.QuadPart);
}

// Ticks the set-up at `rate` a second for `seconds`, pumping messages (the
// refresh thread's grabs) in between; returns the ticks given. Rate 0: no
// ticks, only the messages (what the open window costs by itself).
long RunTicks(Setup& setup, int rate, double seconds) {
  const double period = rate ? 1.0 / rate : seconds + 1.0, start = Now();
  double next = start + period;
  long ticks = 0;
  for (;;) {
    double now = Now();
    if (now >= start + seconds) break;
    if (now >= next) {
      setup.Tick();
      ++ticks;
      next += period;
      if (next < now) next = now + period;  // a late tick is not caught up in a burst
      continue;
    }
    const double until = next < start + seconds ? next : start + seconds;
    DWORD wait = DWORD((until - now) * 1000.0 + 0.999);
    if (MsgWaitForMultipleObjects(0, nullptr, FALSE, wait, QS_ALLINPUT) == WAIT_OBJECT_0) simhost::PumpMessages(0);
  }
  return ticks;
}

struct Totals {
  unsigned long long ns[3] = {0, 0, 0};
  double seconds = 0;
  long ticks = 0, served = 0;
  unsigned long long Total() const { return ns[0] + ns[1] + ns[2]; }
};

bool Round(Setup& setup, int width, int height, int rate, double seconds, Totals* totals) {
  if (!setup.Open(width, height)) return false;
  RunTicks(setup, rate, 1.0);  // settle
  const LONG grabs = camera.GrabCount();
  const CpuSample before = SampleCpu();
  const double start = Now();
  totals->ticks += RunTicks(setup, rate, seconds);
  const CpuSample after = SampleCpu();
  totals->seconds += Now() - start;
  totals->served += camera.GrabCount() - grabs;
  for (int i = 0; i < 3; ++i) totals->ns[i] += after.ns[i] - before.ns[i];
  setup.Close();
  return true;
}

void PrintRow(const char* name, const Totals& t) {
  printf("  %-8s", name);
  for (int i = 0; i < 3; ++i) printf(" %11.1f", double(t.ns[i]) / 1e6);
  printf(" %11.1f %7.1f %%  %7ld / %-7ld %8.3f\n", double(t.Total()) / 1e6, 100.0 * double(t.Total()) / 1e9 / t.seconds,
         t.served, t.ticks, t.served ? double(t.Total()) / 1e6 / t.served : 0.0);
}

// The five set-ups at one size and rate, in rounds whose order turns by one
// each round (floor, plain, steady, zoomed, fit; plain, steady, zoomed, fit,
// floor; ...), so that slow drifts of the machine's load fall on all alike.
bool Compare(int width, int height, int rate, double seconds, int delivery = SimCamDeliverFrames) {
  camera.SetFrameDelivery(delivery);
  PluginSetup plain, steady(1, 1), zoomed(1, 2), fit(1, 0);
  FloorSetup floor;
  const int count = 5;
  Setup* setups[count] = {&floor, &plain, &steady, &zoomed, &fit};
  const char* const names[count] = {"floor", "plug-in", "steady", "zoom 2x", "fit"};
  Totals totals[count];
  const int rounds = count;
  if (!plain.Open(width, height)) return false;  // where the picture stands
  plain.Close();
  for (int r = 0; r < rounds; ++r)
    for (int k = 0; k < count; ++k) {
      const int i = (r + k) % count;
      if (!Round(*setups[i], width, height, rate, seconds / rounds, &totals[i])) {
        printf("%dx%d: a set-up did not open\n", width, height);
        return false;
      }
    }
  camera.SetFrameDelivery(SimCamDeliverFrames);
  const char* const frames = delivery == SimCamDeliver32Bits ? ", 32-bit frames" : "";
  if (rate)
    printf("%dx%d at %d ticks/s%s, %.1f s each (CPU ms)\n", width, height, rate, frames, totals[1].seconds);
  else
    printf("%dx%d open, no ticks%s, %.1f s each (CPU ms)\n", width, height, frames, totals[1].seconds);
  printf("  %-8s %11s %11s %11s %11s %9s  %17s %8s\n", "", PidNames[0], PidNames[1], PidNames[2], "total", "of a core",
         "served / ticks", "ms/pass");
  for (int i = 0; i < count; ++i) PrintRow(names[i], totals[i]);
  // With ticks, per pass served (a set-up that drops ticks spends less in
  // all); without, in all.
  double cost[count];
  for (int i = 0; i < count; ++i)
    cost[i] = rate ? (totals[i].served ? double(totals[i].Total()) / double(totals[i].served) : 0.0)
                   : double(totals[i].Total());
  printf("  %s: plug-in / floor %.3f   steady / plug-in %.3f   zoom 2x / plug-in %.3f   fit / steady %.3f\n\n",
         rate ? "per pass" : "in all", cost[1] / cost[0], cost[2] / cost[1], cost[3] / cost[1], cost[4] / cost[2]);
  fflush(stdout);
  return true;
}

// ---------------------------------------------------------------- flicker

// One crosshair pixel read from the screen by another thread every half
// millisecond: how often it shows something else.
struct Sampler {
  POINT at = {};
  COLORREF colour = 0;
  volatile LONG stop = 0;
  long samples = 0, missing = 0, gaps = 0;
  static DWORD WINAPI Run(LPVOID p) {
    Sampler& s = *static_cast<Sampler*>(p);
    HDC screen = GetDC(nullptr);
    LARGE_INTEGER frequency, last, now;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&last);
    bool wasMissing = false;
    while (!s.stop) {
      ++s.samples;
      const bool missing = GetPixel(screen, s.at.x, s.at.y) != s.colour;
      if (missing) ++s.missing;
      if (missing && !wasMissing) ++s.gaps;
      wasMissing = missing;
      do {
        QueryPerformanceCounter(&now);
      } while (now.QuadPart - last.QuadPart < frequency.QuadPart / 2000 && !s.stop);
      last = now;
    }
    ReleaseDC(nullptr, screen);
    return 0;
  }
};

// 640x480, 10 ticks a second, `seconds` each: the capture window's own
// display and the steady picture, the same crosshair pixel sampled.
void Flicker(double seconds) {
  printf("flicker: a crosshair pixel sampled every 0.5 ms, 640x480 at 10 ticks/s, %.0f s each\n", seconds);
  for (DWORD steady : {0u, 1u}) {
    PluginSetup setup(steady, 1);
    if (!setup.Open(640, 480)) return;
    RunTicks(setup, 10, 1.0);
    HWND window = simhost::FindCameraWindow();
    HWND capture = GetDlgItem(window, 40001);
    // The crosshair (pure red by default) crosses the row through the
    // picture's centre; the first of its pixels from the left.
    POINT origin = {0, 0};
    ClientToScreen(capture, &origin);
    HDC screen = GetDC(nullptr);
    Sampler s;
    s.colour = RGB(255, 0, 0);
    for (int x = 20; x < 300 && !s.at.x; ++x)
      if (GetPixel(screen, origin.x + x, origin.y + 240) == s.colour) s.at = {origin.x + x, origin.y + 240};
    ReleaseDC(nullptr, screen);
    if (!s.at.x) {
      printf("  %s: no crosshair pixel found\n", steady ? "steady" : "plug-in");
      setup.Close();
      continue;
    }
    HANDLE thread = CreateThread(nullptr, 0, Sampler::Run, &s, 0, nullptr);
    RunTicks(setup, 10, seconds);
    InterlockedExchange(&s.stop, 1);
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
    setup.Close();
    printf("  %-8s missing %ld of %ld samples (%.3f %%), %ld gaps, %.2f gaps a second\n", steady ? "steady" : "plug-in",
           s.missing, s.samples, 100.0 * double(s.missing) / double(s.samples ? s.samples : 1), s.gaps,
           double(s.gaps) / seconds);
  }
  fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? atof(argv[1]) : 20.0;
  // One size and rate alone ("1920x1080@100"), without the flicker: for a
  // profiler's run.
  int onlyWidth = 0, onlyHeight = 0, onlyRate = -1, onlyBits = 24;
  if (seconds <= 0 ||
      (argc > 2 && sscanf(argv[2], "%dx%d@%d/%d", &onlyWidth, &onlyHeight, &onlyRate, &onlyBits) < 3)) {
    fprintf(stderr, "usage: bench_cpu.exe [seconds [WIDTHxHEIGHT@RATE[/32]]]\n");
    return 2;
  }
  if (!ReadPids()) return 1;
  if (!LoadTestPatternCamera(&camera)) return 1;
  // The read-out of X, Y and Z, as the settings dialog stores it.
  HKEY key = nullptr;
  RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Lumatek\\DirereVovOdo", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                  nullptr);
  const DWORD on = 1;
  for (const char* name : {"Show coords", "Show pos of axis X", "Show pos of axis Y", "Show pos of axis Z"})
    RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&on), sizeof on);
  RegCloseKey(key);

  simhost::CreateMainWindow();
  simhost::ResetRecords();
  for (int axis = 0; axis < 3; ++axis) simhost::SetAxisEnabled(axis, true);
  simhost::SetDro(800, 12.3456);
  simhost::SetDro(801, -7.5);
  simhost::SetDro(802, 1.25);
  if (!simhost::LoadPlugin("webcam.dll")) {
    fprintf(stderr, "webcam.dll: %s\n", simhost::LastLoadError().c_str());
    return 1;
  }
  simhost::StartPlugin("");

  printf("CPU time of host process, wineserver and X server; Unix pids %lu %lu %lu\n\n", pids[0], pids[1], pids[2]);
  bool ok = true;
  if (onlyRate >= 0) {
    ok = Compare(onlyWidth, onlyHeight, onlyRate, seconds, onlyBits == 32 ? SimCamDeliver32Bits : SimCamDeliverFrames);
  } else {
    for (int rate : {100, 10, 0})
      for (const auto& size : {std::make_pair(640, 480), std::make_pair(1920, 1080)})
        ok &= Compare(size.first, size.second, rate, rate == 100 ? seconds : seconds / 2);
    // A camera that delivers 32-bit frames: the capture window's display
    // then converts nothing.
    for (const auto& size : {std::make_pair(640, 480), std::make_pair(1920, 1080)})
      ok &= Compare(size.first, size.second, 100, seconds, SimCamDeliver32Bits);
    Flicker(20.0);
  }

  simhost::StopPlugin();
  simhost::DestroyMainWindow();
  simhost::UnloadPlugin();
  return ok ? 0 : 1;
}
