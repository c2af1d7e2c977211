#include "camera/picture_commands.h"

#include <commdlg.h>

#include <cstring>
#include <vector>

#include "camera/frame_picture.h"
#include "camera/picture_logic.h"
#include "ui/messages.h"
#include "ui/png_encoder.h"
#include "ui/texts.h"

namespace {

// The folder of the last picture saved in this run of the host; the Save As
// dialog opens there. Host's thread only.
char LastSaveFolder[PicturePathSize] = "";

// What was not done and why, in one error box.
void ShowPictureFailure(TextId notDone, const char* reason) {
  char text[PictureMessageSize];
  ComposeFailureText(text, Text(notDone), reason);
  ShowCaptureErrorBox(text);
}

// The same with the system's text for an error code.
void ShowPictureSystemFailure(TextId notDone, DWORD code) {
  char* reason = nullptr;
  FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                 nullptr, code, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), reinterpret_cast<char*>(&reason), 0,
                 nullptr);
  ShowPictureFailure(notDone, reason ? reason : "");
  if (reason) LocalFree(reason);
}

// Takes the picture, or says why not.
bool TakePicture(FramePicture* picture, TextId notDone) {
  switch (picture->Take()) {
    case PictureTaking::Taken: return true;
    case PictureTaking::NoMemory: ShowPictureFailure(notDone, Text(TxtPictureNoMemory)); return false;
    case PictureTaking::NoFrame: ShowPictureFailure(notDone, Text(TxtPictureNoFrame)); return false;
    case PictureTaking::NotDrawn: ShowPictureFailure(notDone, Text(TxtPictureNotDrawn)); return false;
  }
  return false;
}

// The Save As dialog, owned by the camera window. False when the operator
// cancelled (or the dialog failed: then the box has been shown).
bool AskForFileName(HWND window, char (&path)[PicturePathSize]) {
  SYSTEMTIME now;
  GetLocalTime(&now);
  FormatPictureFileName(path, now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond);
  char filter[PictureFilterSize];
  BuildPictureFilter(filter, Text(TxtPictureFilter));

  OPENFILENAMEA request = {};
  request.lStructSize = sizeof request;
  request.hwndOwner = window;
  request.lpstrFilter = filter;
  request.nFilterIndex = 1;
  request.lpstrFile = path;
  request.nMaxFile = sizeof path;
  request.lpstrInitialDir = LastSaveFolder[0] ? LastSaveFolder : nullptr;
  request.lpstrDefExt = "png";
  // The host's current folder stays where it was.
  request.Flags = OFN_EXPLORER | OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
  if (GetSaveFileNameA(&request)) return true;
  DWORD failure = CommDlgExtendedError();
  if (failure != 0) ShowPictureFailure(TxtPictureNotSaved, Text(TxtSaveDialogFailed));
  return false;
}

// The failed call's error code; never 0, so that a failure is never taken
// for success.
DWORD LastErrorOr(DWORD fallback) {
  DWORD code = GetLastError();
  return code != 0 ? code : fallback;
}

// A new file of a name of its own in the folder; its name in `temporary`.
HANDLE CreateTemporaryFile(const char* folder, char (&temporary)[PicturePathSize]) {
  const DWORD process = GetCurrentProcessId();
  for (DWORD n = GetTickCount() & 0xFFFF, tries = 0; tries < 100; ++n, ++tries) {
    if (!FormatTemporaryName(temporary, folder, process, n)) {
      SetLastError(ERROR_FILENAME_EXCED_RANGE);
      return INVALID_HANDLE_VALUE;
    }
    HANDLE file = CreateFileA(temporary, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS) return file;
  }
  return INVALID_HANDLE_VALUE;
}

bool WriteAll(HANDLE file, const std::vector<unsigned char>& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    DWORD chunk = DWORD(bytes.size() - done > 0x100000 ? 0x100000 : bytes.size() - done);
    DWORD written = 0;
    if (!WriteFile(file, bytes.data() + done, chunk, &written, nullptr)) return false;
    if (written == 0) {
      SetLastError(ERROR_WRITE_FAULT);
      return false;
    }
    done += written;
  }
  return FlushFileBuffers(file) != 0;
}

// The bytes go to a temporary file in the target's folder, which then
// replaces the target in one step: the target is never half written, and a
// failure leaves nothing behind. The system's error code, or 0.
DWORD WriteFileWhole(const char* path, const std::vector<unsigned char>& bytes) {
  char folder[PicturePathSize];
  FolderOfPath(folder, path);
  if (!folder[0]) return ERROR_PATH_NOT_FOUND;
  // A read-only file (or a folder) of that name is not replaced: Windows'
  // rename would refuse it, but not every file system says so.
  const DWORD attributes = GetFileAttributesA(path);
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)))
    return ERROR_ACCESS_DENIED;
  char temporary[PicturePathSize];
  HANDLE file = CreateTemporaryFile(folder, temporary);
  if (file == INVALID_HANDLE_VALUE) return LastErrorOr(ERROR_CANNOT_MAKE);
  DWORD failure = WriteAll(file, bytes) ? 0 : LastErrorOr(ERROR_WRITE_FAULT);
  if (!CloseHandle(file) && failure == 0) failure = LastErrorOr(ERROR_WRITE_FAULT);
  if (failure == 0 && !MoveFileExA(temporary, path, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    failure = LastErrorOr(ERROR_ACCESS_DENIED);
  if (failure != 0) DeleteFileA(temporary);
  return failure;
}

}  // namespace

void OnSavePicture(HWND window) {
  FramePicture picture;
  if (!TakePicture(&picture, TxtPictureNotSaved)) return;
  // Encoded before the dialog: a missing library is said before the
  // operator chooses a name for nothing.
  std::vector<unsigned char> png;
  switch (EncodePng(picture.header(), picture.bits(), &png)) {
    case PngEncoding::Encoded: break;
    case PngEncoding::LibraryMissing: ShowPictureFailure(TxtPictureNotSaved, Text(TxtImageLibraryMissing)); return;
    case PngEncoding::Failed: ShowPictureFailure(TxtPictureNotSaved, Text(TxtPictureNotEncoded)); return;
  }
  char path[PicturePathSize];
  if (!AskForFileName(window, path)) return;
  if (DWORD failure = WriteFileWhole(path, png)) {
    ShowPictureSystemFailure(TxtPictureNotSaved, failure);
    return;
  }
  FolderOfPath(LastSaveFolder, path);
}

void OnCopyPicture(HWND window) {
  FramePicture picture;
  if (!TakePicture(&picture, TxtPictureNotCopied)) return;
  const BITMAPINFOHEADER& header = picture.header();
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, sizeof header + header.biSizeImage);
  unsigned char* dib = memory ? static_cast<unsigned char*>(GlobalLock(memory)) : nullptr;
  if (!dib) {
    DWORD failure = LastErrorOr(ERROR_NOT_ENOUGH_MEMORY);
    if (memory) GlobalFree(memory);
    ShowPictureSystemFailure(TxtPictureNotCopied, failure);
    return;
  }
  memcpy(dib, &header, sizeof header);
  memcpy(dib + sizeof header, picture.bits(), header.biSizeImage);
  GlobalUnlock(memory);

  // Opened for the camera window: emptying the clipboard makes it the owner.
  bool copied = false;
  DWORD failure = 0;
  if (OpenClipboard(window)) {
    copied = EmptyClipboard() && SetClipboardData(CF_DIB, memory);
    if (!copied) failure = LastErrorOr(ERROR_ACCESS_DENIED);
    CloseClipboard();
  } else {
    failure = LastErrorOr(ERROR_ACCESS_DENIED);
  }
  if (!copied) {
    GlobalFree(memory);  // the clipboard owns it only once it took it
    ShowPictureSystemFailure(TxtPictureNotCopied, failure);
  }
}
