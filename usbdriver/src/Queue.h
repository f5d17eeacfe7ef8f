// The default queue's callbacks: reads and writes on the bulk pipes, the abort requests, their completions.
#pragma once
#include "kmdf/Wdf.h"
#include "kmdf/WdfUsb.h"

EVT_WDF_IO_QUEUE_IO_READ EvtIoRead;
EVT_WDF_IO_QUEUE_IO_WRITE EvtIoWrite;
EVT_WDF_IO_QUEUE_IO_DEVICE_CONTROL EvtIoDeviceControl;
EVT_WDF_REQUEST_COMPLETION_ROUTINE EvtRequestReadCompletion;
EVT_WDF_REQUEST_COMPLETION_ROUTINE EvtRequestWriteCompletion;
EVT_WDF_REQUEST_COMPLETION_ROUTINE EvtRequestIoctlCompletion;
