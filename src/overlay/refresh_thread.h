/*
 * Entry point of the refresh thread; its parameter goes unused.
 */
#pragma once
#include <windows.h>

DWORD WINAPI RefreshThread(LPVOID parameter);
