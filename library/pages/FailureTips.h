// The tip line after a run that failed: why, as far as the run's result and its records tell, and what to do.
#pragma once
#include "core/TargetRecord.h"
#include "mfc/CString.h"

// Empty when every record succeeded (or the run was refused for its file, which the page said already).
CString FailedRunTip(HRESULT result, const STargetRecord* records, int count);
