// What this process holds, counted in ways that also work under Wine, where
// GetProcessHandleCount and GetGuiResources answer 0. Used by the leak tests
// and the soak run.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

struct LiveCounts {
  int kernelHandles = 0;  // valid handle values
  int windows = 0;        // windows of this process, children included (USER objects)
  int pens = 0, brushes = 0, fonts = 0, bitmaps = 0, regions = 0, dcs = 0, gdiAll = 0;
  int threads = 0;                      // threads of this process
  unsigned long long privateBytes = 0;  // committed private memory
};

// Everything but threads and private bytes, which cost a snapshot and a walk
// of the address space: see CountThreads and CountPrivateBytes.
LiveCounts CountLiveObjects();
int CountThreads();
unsigned long long CountPrivateBytes();

// The valid kernel handle values, lowest first, and the kind of object one
// refers to ("Semaphore", "Event", ...), for telling what a leak is.
std::vector<HANDLE> LiveKernelHandles();
std::string HandleTypeName(HANDLE handle);
