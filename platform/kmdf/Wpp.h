// Software tracing: the calls a driver makes, accepted and dropped (there is no trace session in user mode).
#pragma once
#include "kmdf/NtTypes.h"

#define TRACE_LEVEL_NONE 0
#define TRACE_LEVEL_CRITICAL 1
#define TRACE_LEVEL_ERROR 2
#define TRACE_LEVEL_WARNING 3
#define TRACE_LEVEL_INFORMATION 4
#define TRACE_LEVEL_VERBOSE 5

inline VOID WPP_INIT_TRACING(PDRIVER_OBJECT DriverObject, PCUNICODE_STRING RegistryPath) {
  UNREFERENCED_PARAMETER(DriverObject);
  UNREFERENCED_PARAMETER(RegistryPath);
}
inline VOID WPP_CLEANUP(PDRIVER_OBJECT DriverObject) { UNREFERENCED_PARAMETER(DriverObject); }

// The message and its arguments are not evaluated.
#define TraceEvents(Level, Flags, ...) ((void)(Level), (void)(Flags))
