#include "host_counts.h"

#include <tlhelp32.h>

// Wine accepts a GDI handle without its uniqueness bits, so walking the low
// words visits every live GDI object of the process once.
static void CountGdi(LiveCounts* c) {
  for (unsigned i = 1; i < 0x10000; ++i) {
    DWORD type = GetObjectType(reinterpret_cast<HGDIOBJ>(ULONG_PTR(i)));
    if (!type) continue;
    ++c->gdiAll;
    switch (type) {
      case OBJ_PEN:
      case OBJ_EXTPEN:
        ++c->pens;
        break;
      case OBJ_BRUSH:
        ++c->brushes;
        break;
      case OBJ_FONT:
        ++c->fonts;
        break;
      case OBJ_BITMAP:
        ++c->bitmaps;
        break;
      case OBJ_REGION:
        ++c->regions;
        break;
      case OBJ_DC:
      case OBJ_MEMDC:
        ++c->dcs;
        break;
      default:
        break;
    }
  }
}

// Kernel handles are small multiples of four handed out lowest first.
std::vector<HANDLE> LiveKernelHandles() {
  std::vector<HANDLE> handles;
  for (ULONG_PTR h = 4; h < 0x8000; h += 4) {
    DWORD flags;
    if (GetHandleInformation(reinterpret_cast<HANDLE>(h), &flags)) handles.push_back(reinterpret_cast<HANDLE>(h));
  }
  return handles;
}

static int CountKernelHandles() { return int(LiveKernelHandles().size()); }

std::string HandleTypeName(HANDLE handle) {
  // NtQueryObject's ObjectTypeInformation (2) starts with the type's name
  // as a counted UTF-16 string.
  typedef LONG(WINAPI * QueryObject)(HANDLE, int, void*, ULONG, ULONG*);
  static QueryObject query = reinterpret_cast<QueryObject>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("ntdll.dll"), "NtQueryObject")));
  struct {
    USHORT length, maximumLength;
    WCHAR* buffer;
    BYTE rest[1024];
  } info = {};
  if (!query || query(handle, 2, &info, sizeof info, nullptr) < 0 || !info.buffer) return "?";
  std::string name;
  for (USHORT i = 0; i < info.length / 2 && i < 64; ++i) name += char(info.buffer[i] < 128 ? info.buffer[i] : '?');
  // The object's own name (ObjectNameInformation, 1), when it has one.
  decltype(info) own = {};
  if (query(handle, 1, &own, sizeof own, nullptr) >= 0 && own.buffer && own.length) {
    name += " ";
    for (USHORT i = 0; i < own.length / 2 && i < 96; ++i) name += char(own.buffer[i] < 128 ? own.buffer[i] : '?');
  }
  return name;
}

static BOOL CALLBACK CountChild(HWND, LPARAM param) {
  ++*reinterpret_cast<int*>(param);
  return TRUE;
}

static BOOL CALLBACK CountTopLevel(HWND window, LPARAM param) {
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  if (pid != GetCurrentProcessId()) return TRUE;
  int* n = reinterpret_cast<int*>(param);
  ++*n;
  EnumChildWindows(window, CountChild, param);
  return TRUE;
}

LiveCounts CountLiveObjects() {
  LiveCounts c;
  c.kernelHandles = CountKernelHandles();
  EnumWindows(CountTopLevel, LPARAM(&c.windows));
  CountGdi(&c);
  return c;
}

int CountThreads() {
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return -1;
  THREADENTRY32 entry = {};
  entry.dwSize = sizeof entry;
  int n = 0;
  for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry))
    if (entry.th32OwnerProcessID == GetCurrentProcessId()) ++n;
  CloseHandle(snapshot);
  return n;
}

// Committed pages that belong to this process alone (not mapped images or
// files): what Windows reports as private bytes.
unsigned long long CountPrivateBytes() {
  unsigned long long total = 0;
  MEMORY_BASIC_INFORMATION info;
  const char* address = nullptr;
  while (VirtualQuery(address, &info, sizeof info) == sizeof info) {
    if (info.State == MEM_COMMIT && info.Type == MEM_PRIVATE) total += info.RegionSize;
    const char* next = static_cast<const char*>(info.BaseAddress) + info.RegionSize;
    if (next <= address) break;
    address = next;
  }
  return total;
}
