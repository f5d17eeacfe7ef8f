// The driver's trace flags; messages go through the framework's tracing calls.
#pragma once
#include "kmdf/Wpp.h"

#define TRACE_DRIVER 0x00000001
#define TRACE_DEVICE 0x00000002
#define TRACE_QUEUE 0x00000004
