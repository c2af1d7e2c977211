// Pure parts of the camera window's "Save picture..." and "Copy picture"
// commands: the file name offered, the folder remembered, the Save As
// dialog's filter, the temporary file's name and the texts of the boxes.
#pragma once
#include <cstddef>
#include <cstdint>

// A path as the ANSI file calls take it (MAX_PATH).
constexpr size_t PicturePathSize = 260;

// "webcam-YYYYMMDD-HHMMSS.png" for a local time. False (and an empty name)
// when a field is out of its range, so that no odd name is offered.
bool FormatPictureFileName(char (&name)[PicturePathSize], int year, int month, int day, int hour, int minute,
                           int second);

// The folder of a full path, without its last separator unless it is a
// drive's root ("C:\pictures\a.png" gives "C:\pictures", "C:\a.png" gives
// "C:\"); empty when the path names no folder.
void FolderOfPath(char (&folder)[PicturePathSize], const char* path);

// The Save As dialog's filter: the description, its NUL, "*.png", its NUL
// and the closing NUL. False when the description does not fit.
constexpr size_t PictureFilterSize = 128;
bool BuildPictureFilter(char (&filter)[PictureFilterSize], const char* description);

// The temporary file beside the picture: "<folder>\~webcam-<process>-<n>.tmp".
// False when it would not fit a path.
bool FormatTemporaryName(char (&name)[PicturePathSize], const char* folder, uint32_t process, uint32_t n);

// A failure box's text: what was not done, a line break, and why (the
// system's text without its trailing line break and blanks). A reason too
// long for the box is cut at the end; nothing acts on this text.
constexpr size_t PictureMessageSize = 1024;
void ComposeFailureText(char (&text)[PictureMessageSize], const char* notDone, const char* reason);
