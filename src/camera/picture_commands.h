// The camera window's picture commands: "Save picture..." (IDM_SAVE_PICTURE)
// writes what the picture shows into a PNG file chosen in the system's Save
// As dialog; "Copy picture" (IDM_COPY_PICTURE) puts it on the clipboard as a
// device-independent bitmap. Both take the picture the same way
// (frame_picture.h), at the full size of the driver's frame.
#pragma once
#include <windows.h>

void OnSavePicture(HWND window);
void OnCopyPicture(HWND window);
