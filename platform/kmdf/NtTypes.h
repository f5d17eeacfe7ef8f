// Base types, status codes and helper macros of the kernel driver interface, as driver code uses them.
#pragma once
#include <cstddef>
#include <cstdint>

#define VOID void
typedef void* PVOID;
typedef char CHAR;
typedef const char* PCSTR;
typedef uint8_t UCHAR;
typedef UCHAR* PUCHAR;
typedef uint16_t USHORT;
typedef int32_t LONG;
typedef uint32_t ULONG;
typedef ULONG* PULONG;
typedef uintptr_t ULONG_PTR;
typedef UCHAR BOOLEAN;
typedef char16_t WCHAR;
typedef WCHAR* PWSTR;
typedef const WCHAR* PCWSTR;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

typedef LONG NTSTATUS;
#define NT_SUCCESS(Status) (static_cast<NTSTATUS>(Status) >= 0)

#define STATUS_SUCCESS static_cast<NTSTATUS>(0x00000000u)
#define STATUS_PENDING static_cast<NTSTATUS>(0x00000103u)
#define STATUS_DEVICE_BUSY static_cast<NTSTATUS>(0x80000011u)
#define STATUS_UNSUCCESSFUL static_cast<NTSTATUS>(0xC0000001u)
#define STATUS_NOT_IMPLEMENTED static_cast<NTSTATUS>(0xC0000002u)
#define STATUS_INVALID_HANDLE static_cast<NTSTATUS>(0xC0000008u)
#define STATUS_INVALID_PARAMETER static_cast<NTSTATUS>(0xC000000Du)
#define STATUS_NO_SUCH_DEVICE static_cast<NTSTATUS>(0xC000000Eu)
#define STATUS_INVALID_DEVICE_REQUEST static_cast<NTSTATUS>(0xC0000010u)
#define STATUS_ACCESS_DENIED static_cast<NTSTATUS>(0xC0000022u)
#define STATUS_BUFFER_TOO_SMALL static_cast<NTSTATUS>(0xC0000023u)
#define STATUS_OBJECT_NAME_COLLISION static_cast<NTSTATUS>(0xC0000035u)
#define STATUS_INSUFFICIENT_RESOURCES static_cast<NTSTATUS>(0xC000009Au)
#define STATUS_DEVICE_DATA_ERROR static_cast<NTSTATUS>(0xC000009Cu)
#define STATUS_DEVICE_NOT_CONNECTED static_cast<NTSTATUS>(0xC000009Du)
#define STATUS_INSTANCE_NOT_AVAILABLE static_cast<NTSTATUS>(0xC00000ABu)
#define STATUS_PIPE_NOT_AVAILABLE static_cast<NTSTATUS>(0xC00000ACu)
#define STATUS_IO_TIMEOUT static_cast<NTSTATUS>(0xC00000B5u)
#define STATUS_NOT_SUPPORTED static_cast<NTSTATUS>(0xC00000BBu)
#define STATUS_CANCELLED static_cast<NTSTATUS>(0xC0000120u)
#define STATUS_DRIVER_INTERNAL_ERROR static_cast<NTSTATUS>(0xC0000183u)
#define STATUS_INVALID_BUFFER_SIZE static_cast<NTSTATUS>(0xC0000206u)

struct GUID {
  ULONG Data1;
  USHORT Data2;
  USHORT Data3;
  UCHAR Data4[8];
  friend bool operator==(const GUID&, const GUID&) = default;
};
typedef const GUID* LPCGUID;
#define DEFINE_GUID(name, l, w1, w2, b1, b2, b3, b4, b5, b6, b7, b8) \
  inline constexpr GUID name = {l, w1, w2, {b1, b2, b3, b4, b5, b6, b7, b8}}

#define CTL_CODE(DeviceType, Function, Method, Access) \
  (((DeviceType) << 16) | ((Access) << 14) | ((Function) << 2) | (Method))
#define METHOD_BUFFERED 0
#define METHOD_IN_DIRECT 1
#define METHOD_OUT_DIRECT 2
#define METHOD_NEITHER 3
#define FILE_ANY_ACCESS 0
#define FILE_READ_ACCESS 0x0001
#define FILE_WRITE_ACCESS 0x0002

struct UNICODE_STRING {
  USHORT Length;  // in bytes, without a terminator
  USHORT MaximumLength;
  PWSTR Buffer;
};
typedef UNICODE_STRING* PUNICODE_STRING;
typedef const UNICODE_STRING* PCUNICODE_STRING;

struct DRIVER_OBJECT {
  UNICODE_STRING DriverName;
};
typedef DRIVER_OBJECT* PDRIVER_OBJECT;

typedef NTSTATUS DRIVER_INITIALIZE(PDRIVER_OBJECT DriverObject, PUNICODE_STRING RegistryPath);
typedef DRIVER_INITIALIZE* PDRIVER_INITIALIZE;

struct IO_STATUS_BLOCK {
  NTSTATUS Status;
  ULONG_PTR Information;
};
typedef IO_STATUS_BLOCK* PIO_STATUS_BLOCK;

// Paging and interrupt levels do not exist in user mode.
#define PAGED_CODE() ((void)0)
#define UNREFERENCED_PARAMETER(P) ((void)(P))
