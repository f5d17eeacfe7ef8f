// The driver's entry point and the clean-up of its framework driver object.
#pragma once
#include "Device.h"
#include "Queue.h"

extern "C" DRIVER_INITIALIZE DriverEntry;
EVT_WDF_OBJECT_CONTEXT_CLEANUP EvtDriverContextCleanup;
