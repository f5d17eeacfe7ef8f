// PumpMessages: empties the UI thread's queue during long work inside a handler.
#pragma once

void PumpMessages();
