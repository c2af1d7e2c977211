/*
 * Builds the strings the picture commands need: the file name offered for a local time, the folder
 * of a chosen path, the Save As filter, a temporary file name and a failure box's text. Each
 * writes into a fixed-size char array; most leave it empty or zeroed when input is out of range or
 * too long, while the failure text is cut short instead.
 */
#include "camera/picture_logic.h"

#include <cstdio>
#include <cstring>

bool FormatPictureFileName(char (&name)[PicturePathSize], int year, int month, int day, int hour, int minute,
                           int second) {
  name[0] = '\0';
  // These ranges keep each field within its printed width, so the name is 26 characters.
  const bool valid = year >= 1601 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 && day <= 31 &&
                     hour >= 0 && hour <= 23 && minute >= 0 && minute <= 59 && second >= 0 && second <= 59;
  if (!valid) return false;
  snprintf(name, sizeof name, "webcam-%04d%02d%02d-%02d%02d%02d.png", year, month, day, hour, minute, second);
  return true;
}

void FolderOfPath(char (&folder)[PicturePathSize], const char* path) {
  folder[0] = '\0';
  const char* back = strrchr(path, '\\');
  const char* slash = strrchr(path, '/');
  // The later of the two separators counts, so "a/b\c.png" gives "a/b".
  const char* last = back > slash ? back : slash;
  if (!last) return;
  size_t length = size_t(last - path);
  // "C:\a.png": the root keeps its separator, or "C:" would mean the
  // drive's current folder.
  if (length == 2 && path[1] == ':') length = 3;
  if (length == 0) length = 1;  // "\a.png": the root of the current drive
  if (length >= sizeof folder) return;
  memcpy(folder, path, length);
  folder[length] = '\0';
}

bool BuildPictureFilter(char (&filter)[PictureFilterSize], const char* description) {
  static const char pattern[] = "*.png";
  const size_t described = strlen(description);
  // description NUL pattern NUL NUL
  if (described + 1 + sizeof pattern + 1 > sizeof filter) {
    memset(filter, 0, sizeof filter);
    return false;
  }
  memcpy(filter, description, described + 1);
  memcpy(filter + described + 1, pattern, sizeof pattern);
  filter[described + 1 + sizeof pattern] = '\0';
  return true;
}

bool FormatTemporaryName(char (&name)[PicturePathSize], const char* folder, uint32_t process, uint32_t n) {
  const size_t length = strlen(folder);
  // With an empty folder a backslash is still added, naming the current drive's root.
  const bool separated = length > 0 && (folder[length - 1] == '\\' || folder[length - 1] == '/');
  const int written = snprintf(name, sizeof name, "%s%s~webcam-%lu-%lu.tmp", folder, separated ? "" : "\\",
                               static_cast<unsigned long>(process), static_cast<unsigned long>(n));
  // snprintf returns the full length it wanted, so a value at or above the size means the name was
  // cut.
  if (written < 0 || size_t(written) >= sizeof name) {
    name[0] = '\0';
    return false;
  }
  return true;
}

void ComposeFailureText(char (&text)[PictureMessageSize], const char* notDone, const char* reason) {
  size_t reasonLength = strlen(reason);
  // Trims the system's trailing line break and blanks, so "Access is denied.\r\n" ends at the
  // period.
  while (reasonLength > 0 && (reason[reasonLength - 1] == '\r' || reason[reasonLength - 1] == '\n' ||
                              reason[reasonLength - 1] == ' '))
    --reasonLength;
  if (reasonLength == 0) {
    snprintf(text, sizeof text, "%s", notDone);
    return;
  }
  snprintf(text, sizeof text, "%s\n%.*s", notDone, static_cast<int>(reasonLength), reason);
}
