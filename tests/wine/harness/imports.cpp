/*
 * Redirects a loaded module's calls by rewriting its in-memory PE image: either the import address
 * entry the module calls through, or the 32-bit export offset that the loader will resolve for
 * modules it loads later. Each patch constructor walks a data directory from the module base to
 * find the slot, writes through WriteProtected, and keeps the slot only once it reads the new
 * value back. The destructor then writes the saved original into that slot.
 */
#include "imports.h"

#include <cstring>

namespace {

// Returns null unless the base starts with the MZ signature and e_lfanew leads to the PE
// signature, so only a real image's directories are read.
const IMAGE_NT_HEADERS* Headers(HMODULE module) {
  const BYTE* base = reinterpret_cast<const BYTE*>(module);
  const IMAGE_DOS_HEADER* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  if (dos->e_magic != IMAGE_DOS_SIGNATURE) return nullptr;
  const IMAGE_NT_HEADERS* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  return nt->Signature == IMAGE_NT_SIGNATURE ? nt : nullptr;
}

// The import address table entry through which `module` calls `function`
// of `dll`; null when it imports no such function by name.
void** FindImportSlot(HMODULE module, const char* dll, const char* function) {
  const IMAGE_NT_HEADERS* nt = module ? Headers(module) : nullptr;
  if (!nt) return nullptr;
  const IMAGE_DATA_DIRECTORY& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  if (!dir.VirtualAddress) return nullptr;
  BYTE* base = reinterpret_cast<BYTE*>(module);
  // The descriptors end at one whose Name is zero, and every descriptor that names the DLL is
  // searched.
  for (auto* d = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + dir.VirtualAddress); d->Name; ++d) {
    if (_stricmp(reinterpret_cast<const char*>(base + d->Name), dll) != 0) continue;
    // The names stay in the lookup table; the address table holds what the
    // loader resolved.
    if (!d->OriginalFirstThunk) continue;
    auto* names = reinterpret_cast<IMAGE_THUNK_DATA*>(base + d->OriginalFirstThunk);
    auto* addresses = reinterpret_cast<IMAGE_THUNK_DATA*>(base + d->FirstThunk);
    // The lookup table and the address table run in step, so the address entry at the matching
    // name's index is the one the module calls through; both tables end at a zero entry.
    for (; names->u1.AddressOfData; ++names, ++addresses) {
      if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
      auto* byName = reinterpret_cast<IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
      if (strcmp(reinterpret_cast<const char*>(byName->Name), function) == 0)
        return reinterpret_cast<void**>(&addresses->u1.Function);
    }
  }
  return nullptr;
}

// The export address table entry of `function`; null when not exported by
// that name.
DWORD* FindExportSlot(HMODULE module, const char* function) {
  const IMAGE_NT_HEADERS* nt = module ? Headers(module) : nullptr;
  if (!nt) return nullptr;
  const IMAGE_DATA_DIRECTORY& dir = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
  if (!dir.VirtualAddress) return nullptr;
  BYTE* base = reinterpret_cast<BYTE*>(module);
  auto* exports = reinterpret_cast<IMAGE_EXPORT_DIRECTORY*>(base + dir.VirtualAddress);
  auto* names = reinterpret_cast<DWORD*>(base + exports->AddressOfNames);
  auto* ordinals = reinterpret_cast<WORD*>(base + exports->AddressOfNameOrdinals);
  auto* functions = reinterpret_cast<DWORD*>(base + exports->AddressOfFunctions);
  // The names array and the name-ordinal array share an index. The ordinal found there indexes the
  // address table, and that entry is returned.
  for (DWORD i = 0; i < exports->NumberOfNames; ++i)
    if (strcmp(reinterpret_cast<const char*>(base + names[i]), function) == 0) return &functions[ordinals[i]];
  return nullptr;
}

template <typename T>
void WriteProtected(T* slot, T value) {
  DWORD old = 0;
  // When VirtualProtect fails nothing is written; the callers notice this by reading the slot
  // back.
  if (!VirtualProtect(slot, sizeof *slot, PAGE_READWRITE, &old)) return;
  *slot = value;
  VirtualProtect(slot, sizeof *slot, old, &old);
  FlushInstructionCache(GetCurrentProcess(), slot, sizeof *slot);
}

}  // namespace

ImportPatch::ImportPatch(HMODULE module, const char* dll, const char* function, const void* replacement) {
  void** slot = FindImportSlot(module, dll, function);
  if (!slot) return;
  original_ = *slot;
  WriteProtected(slot, const_cast<void*>(replacement));
  // slot_ is set only once the write shows, so applied() reports it and the destructor restores
  // only a slot that was changed.
  if (*slot == replacement) slot_ = slot;
}

ImportPatch::~ImportPatch() {
  if (slot_) WriteProtected(slot_, original_);
}

ExportPatch::ExportPatch(HMODULE module, const char* function, const void* replacement) {
  DWORD* slot = FindExportSlot(module, function);
  if (!slot) return;
  original_ = *slot;
  // Export entries are offsets from the module base, so the replacement is stored as its distance
  // from the base.
  DWORD offset = DWORD(reinterpret_cast<ULONG_PTR>(replacement) - reinterpret_cast<ULONG_PTR>(module));
  WriteProtected(slot, offset);
  if (*slot == offset) slot_ = slot;
}

ExportPatch::~ExportPatch() {
  if (slot_) WriteProtected(slot_, original_);
}
