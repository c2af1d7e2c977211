// Making a system call of the loaded webcam.dll fail, or watching its
// arguments, without any switch in the shipped code: the test replaces the
// address the library calls through (its import address table entry, or,
// for a call made while the library loads, the exporting DLL's export
// entry that the loader will resolve) and puts the original back afterwards.
#pragma once
#include <windows.h>

// While it lives, `module`'s import of `function` from `dll` (names compared
// without regard to case) calls `replacement`. original() is what the entry
// held before, for a replacement that passes the call on.
class ImportPatch {
 public:
  ImportPatch(HMODULE module, const char* dll, const char* function, const void* replacement);
  ~ImportPatch();
  ImportPatch(const ImportPatch&) = delete;
  ImportPatch& operator=(const ImportPatch&) = delete;

  bool applied() const { return slot_ != nullptr; }
  template <typename F>
  F original() const {
    return reinterpret_cast<F>(original_);
  }

 private:
  void** slot_ = nullptr;
  void* original_ = nullptr;
};

// While it lives, `module`'s export of `function` names `replacement`, so a
// DLL whose imports are resolved meanwhile (one loaded meanwhile) calls it.
// Modules resolved earlier keep the original. Export entries are offsets
// from the module's base; in a 32-bit process an offset that wraps round the
// address space reaches a replacement below the base as well.
class ExportPatch {
 public:
  ExportPatch(HMODULE module, const char* function, const void* replacement);
  ~ExportPatch();
  ExportPatch(const ExportPatch&) = delete;
  ExportPatch& operator=(const ExportPatch&) = delete;

  bool applied() const { return slot_ != nullptr; }

 private:
  DWORD* slot_ = nullptr;
  DWORD original_ = 0;
};
