#!/bin/bash
# Checks the shipped DLL's outside: exactly the 20 exports, only system DLLs
# imported, subsystem version at most 5.01, 32-bit GUI subsystem.
set -e
dll=$1
dump=$(i686-w64-mingw32-objdump -p "$dll")
fail=0
exports=$(echo "$dump" | awk '/\[Ordinal\/Name Pointer\] Table/{f=1;next} f&&/^[ \t]*\[/{print $NF} f&&/^$/{f=0}' | sort)
expected=$(printf '%s\n' SetDoButton SetSetDRO SetGetDRO SetGetLED SetSetLED SetCode SetGetMenuRange InitControl \
  SetProName PostInitControl Notify Config Update Reset DoDwell StopPlug DllRegisterServer DllUnregisterServer \
  DllGetClassObject DllCanUnloadNow | sort)
if [ "$exports" != "$expected" ]; then echo "exports differ:"; diff <(echo "$expected") <(echo "$exports") || true; fail=1; fi
system="kernel32.dll user32.dll gdi32.dll advapi32.dll comctl32.dll comdlg32.dll ole32.dll oleaut32.dll avicap32.dll ws2_32.dll wsock32.dll msvcrt.dll"
for imp in $(echo "$dump" | awk '/DLL Name:/{print tolower($3)}'); do
  case " $system " in *" $imp "*) ;; *) echo "imports non-system $imp"; fail=1;; esac
done
echo "$dump" | grep -q '^Magic[[:space:]]*010b' || { echo "not a 32-bit PE"; fail=1; }
echo "$dump" | grep -q 'Subsystem[[:space:]]*00000002' || { echo "not the GUI subsystem"; fail=1; }
major=$(echo "$dump" | awk '/MajorSubsystemVersion/{print $2}')
minor=$(echo "$dump" | awk '/MinorSubsystemVersion/{print $2}')
if [ "$major" -gt 5 ] || { [ "$major" -eq 5 ] && [ "$minor" -gt 1 ]; }; then echo "subsystem version $major.$minor > 5.01"; fail=1; fi
# Every DLL above exists on Windows XP SP3. Whether each imported function
# exists there cannot be checked against XP's own export tables here, so the
# imports are held against a list of functions that came after XP (Vista and
# later) and that a toolchain or careless code would pull in.
imports=$(echo "$dump" | awk '/DLL Name:/{f=1;next} f&&NF>=3&&$1~/^[0-9a-f]+$/{print $3}')
post_xp="GetTickCount64 InitializeCriticalSectionEx FlsAlloc FlsFree FlsGetValue FlsSetValue
  InitOnceExecuteOnce InitOnceBeginInitialize InitOnceComplete InitializeSRWLock AcquireSRWLockExclusive
  AcquireSRWLockShared ReleaseSRWLockExclusive ReleaseSRWLockShared TryAcquireSRWLockExclusive
  InitializeConditionVariable SleepConditionVariableCS SleepConditionVariableSRW WakeConditionVariable
  WakeAllConditionVariable CreateEventExA CreateEventExW CreateMutexExA CreateMutexExW CreateSemaphoreExW
  CreateWaitableTimerExW GetFinalPathNameByHandleA GetFinalPathNameByHandleW GetFileInformationByHandleEx
  SetFileInformationByHandle CreateSymbolicLinkA CreateSymbolicLinkW QueryFullProcessImageNameA
  QueryFullProcessImageNameW GetErrorMode SetThreadErrorMode GetLocaleInfoEx LCMapStringEx CompareStringEx
  GetUserDefaultLocaleName LocaleNameToLCID LCIDToLocaleName GetSystemTimePreciseAsFileTime
  GetCurrentProcessorNumber CancelIoEx GetThreadId GetProcessIdOfThread K32GetProcessMemoryInfo
  K32EnumProcesses K32GetModuleFileNameExA RegGetValueA RegGetValueW RegDeleteTreeA RegDeleteTreeW
  RegSetKeyValueA RegSetKeyValueW RegDeleteKeyExA RegDeleteKeyExW RegCopyTreeA RegLoadMUIStringW
  WSAPoll inet_ntop inet_pton InetNtopW InetPtonW TaskDialog TaskDialogIndirect LoadIconMetric
  LoadIconWithScaleDown SetProcessDPIAware SetProcessDpiAwarenessContext GetDpiForWindow
  ChangeWindowMessageFilter ChangeWindowMessageFilterEx RegisterTouchWindow GetWindowDisplayAffinity
  CloseTouchInputHandle ShutdownBlockReasonCreate"
for api in $post_xp; do
  if echo "$imports" | grep -qx "$api"; then echo "imports $api, which Windows XP lacks"; fail=1; fi
done
[ -n "$imports" ] || { echo "no imported function names found"; fail=1; }
[ $fail = 0 ] && echo "webcam.dll: 20 exports, system imports only, subsystem $major.$minor"
exit $fail
