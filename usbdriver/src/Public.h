// What applications use to reach the driver: the device interface class and the two abort control codes.
#pragma once
#include "kmdf/NtTypes.h"

// {5DD945B5-0426-49C7-BB3D-85270D281B4D}
DEFINE_GUID(GUID_DEVINTERFACE_USBPUMP, 0x5dd945b5, 0x0426, 0x49c7, 0xbb, 0x3d, 0x85, 0x27, 0x0d, 0x28, 0x1b, 0x4d);

#define USBPUMP_IOCTL_DEVICE_TYPE 0x5500
#define USBPUMP_IOCTL_INDEX 0x0800

// Abort the pending transfers of the read pipe.
#define IOCTL_USBPUMP_ABORT_READ_PIPE \
  CTL_CODE(USBPUMP_IOCTL_DEVICE_TYPE, USBPUMP_IOCTL_INDEX + 5, METHOD_BUFFERED, FILE_READ_ACCESS | FILE_WRITE_ACCESS)
// Abort the pending transfers of the write pipe.
#define IOCTL_USBPUMP_ABORT_WRITE_PIPE \
  CTL_CODE(USBPUMP_IOCTL_DEVICE_TYPE, USBPUMP_IOCTL_INDEX + 6, METHOD_BUFFERED, FILE_READ_ACCESS | FILE_WRITE_ACCESS)
