// Small fleets and recording watchers for the core's device-facing tests.
#pragma once
#include "core/ProgressInfo.h"
#include "vyxdevice/DeviceLibrary.h"
#include "vyxdevice/SimControl.h"
#include "win32/Clock.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Installs a simulated device fleet on virtual time and records what a progress watcher is told.
// Install can be called again within a test to swap the fleet, since it ends with a rescan;
// TearDown puts the real clock back.
struct RecordingWatcher : IProgressWatcherEx2 {
  std::vector<std::string> calls;
  std::vector<float> fractions;
  // Starts at 1, so a step that ended with 0 differs from no step end.
  HRESULT lastResult = 1;
  int OnStepStart(int step, int) override {
    calls.push_back("start " + std::to_string(step));
    return 0;
  }
  int OnStepProgress(int, int, float f, int) override {
    fractions.push_back(f);
    // Collapses consecutive progress calls into one entry; fractions still keeps every value.
    if (calls.empty() || calls.back() != "progress") calls.push_back("progress");
    return 0;
  }
  int OnStepEnd(int step, int, HRESULT hr, int, int) override {
    calls.push_back("end " + std::to_string(step));
    lastResult = hr;
    return 0;
  }
};

class DeviceFixture : public ::testing::Test {
 protected:
  void Install(const vyx::SimFleet& fleet) {
    pf::UseVirtualTime();
    vyx::sim::InstallFleet(fleet);
    IDeviceManager* m = GetHwDeviceManager();
    m->SetLinkType(0);
    m->SetDeviceFamily(1);
    m->Rescan(0);
  }
  void TearDown() override { pf::UseRealTime(); }
};
