// The HRESULT of a dispatch exception that carries only a 16-bit error
// number (wCode) and no scode: FACILITY_ITF, error severity, code 0x200 plus
// the number, so that 0x80040200 + n reads as "IDispatch error #n". The code
// field is 16 bits wide: numbers from 0xFE00 up stop at 0x8004FFFF instead
// of running into the facility bits.
#pragma once
#include <cstdint>

constexpr uint32_t DispatchErrorBase = 0x80040200u;

constexpr uint32_t HresultFromDispatchWCode(uint16_t wCode) {
  uint32_t code = 0x200u + wCode;
  return 0x80040000u | (code > 0xFFFFu ? 0xFFFFu : code);
}
