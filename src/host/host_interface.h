// What the plug-in needs of the host: the types of its callbacks and the
// fields of its data block that the plug-in reads. Pure: no windows.h.
#pragma once
#include <cstddef>
#include <cstdint>

extern "C" {
typedef int(__cdecl* GetMenuRangeFn)(int count);
typedef double(__cdecl* GetDroFn)(int number);
typedef void(__cdecl* SetDroFn)(int number, double value);
typedef void(__cdecl* AnyHostFn)();  // DoButton, GetLED, SetLED, Code: stored, never called
}

struct HostCallbackSet {
  AnyHostFn DoButton;
  SetDroFn SetDRO;
  GetDroFn GetDRO;
  AnyHostFn GetLED;
  AnyHostFn SetLED;
  AnyHostFn Code;
  GetMenuRangeFn GetMenuRange;
};


// Byte offsets into the host's data block.
constexpr size_t HostQueueWord1 = 0x28000;  // signed 32-bit; equal to the next
constexpr size_t HostQueueWord2 = 0x28004;  // once the host has run all commands
constexpr size_t HostAxisEnabledBase = 0x28073;  // + 96 * axis (X..C = 0..5), byte
constexpr size_t HostAxisStride = 96;
constexpr size_t HostMoveForbidden = 0x289DF;  // byte, non-zero forbids the offset move
constexpr size_t HostDataBlockMinSize = 0x28A00;

constexpr int DroAxisX = 800;     // 800..805: X, Y, Z, A, B, C
constexpr int DroAxisY = 801;
constexpr int DroFeedRate = 818;

inline int32_t ReadHostInt32(const unsigned char* block, size_t offset) {
  int32_t v;
  const unsigned char* p = block + offset;
  v = int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
  return v;
}
