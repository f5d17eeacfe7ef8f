// The failures the simulated device library can give, for the fault matrices of the device pages: each run of a
// page with one failure aimed at one step of its clean run must end with nothing shown as upgraded that the device
// does not hold, the device lock balanced and no job left running.
#pragma once
#include "mfc/TestDriver.h"
#include "vyxdevice/DeviceErrors.h"
#include "vyxdevice/SimControl.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace device_faults {

struct SFault {
  std::string name;
  std::function<void(const vyx::SimMatch& step)> inject;
};

// The codes a job or a call of the device library fails with.
inline std::vector<std::pair<const char*, HRESULT>> FailureCodes() {
  return {{"solidify", ERR_SOLIDIFY},
          {"erase", ERR_ERASE},
          {"write", ERR_WRITE},
          {"CRC", ERR_CRCVERIFY},
          {"DDR", ERR_WRITEDDR},
          {"board not connected", ERR_BOARDNOTCONNECTED},
          {"sender types differ", ERR_SENDERTYPESDIFFER},
          {"busy", vyx::SIM_E_BUSY},
          {"timeout", vyx::SIM_E_TIMEOUT},
          {"failure", E_FAIL}};
}

// Failures of a job of the shared job engine, aimed at the job of a step: a refused start, a hung job, a withheld
// confirmation, its device gone as it starts, and a job failing halfway with each code.
inline std::vector<SFault> JobFaults() {
  namespace sim = vyx::sim;
  std::vector<SFault> faults = {
      {"refused start (busy)", [](const vyx::SimMatch& m) { sim::RefuseStart(m, vyx::SIM_E_BUSY); }},
      {"refused start (failure)", [](const vyx::SimMatch& m) { sim::RefuseStart(m, E_FAIL); }},
      {"hung job", [](const vyx::SimMatch& m) { sim::HangJob(m); }},
      {"withheld confirmation", [](const vyx::SimMatch& m) { sim::WithholdConfirm(m); }},
      {"device gone as the job starts", [](const vyx::SimMatch& m) { sim::GoOfflineAtJob(m); }},
  };
  for (const auto& [name, code] : FailureCodes())
    faults.push_back({std::string("job fails: ") + name, [code = code](const vyx::SimMatch& m) {
                        sim::FailJob(m, code, 0.5);
                      }});
  return faults;
}

// A call of each kind failing with each code: the fault is armed by the returned functions, one a run.
struct SRun {
  std::string name;
  std::function<void()> arm;
};
inline std::vector<SRun> CallFaults(int link, int device, int table, const std::set<int>& kinds) {
  std::vector<SRun> runs;
  for (int kind : kinds)
    for (const auto& [name, code] : FailureCodes())
      runs.push_back({"call " + std::to_string(kind) + " fails: " + name, [=, code = code] {
                        vyx::sim::FailJob(vyx::SimMatch{link, device, table, kind, -1}, code);
                      }});
  return runs;
}
// Each job fault aimed at each step.
inline std::vector<SRun> JobRuns(const std::vector<vyx::SimMatch>& steps) {
  std::vector<SRun> runs;
  for (size_t step = 0; step < steps.size(); ++step)
    for (const SFault& fault : JobFaults())
      runs.push_back({fault.name + ", step " + std::to_string(step + 1),
                      [inject = fault.inject, match = steps[step]] { inject(match); }});
  return runs;
}

// The steps of a run: its jobs as the faults match them.
inline std::vector<vyx::SimMatch> JobSteps() {
  std::vector<vyx::SimMatch> steps;
  for (const vyx::SimJobRecord& job : vyx::sim::Jobs())
    steps.push_back(vyx::SimMatch{job.link, job.device == 0xFFFF ? -1 : job.device, job.table, job.kind, job.sub});
  return steps;
}

// The start of every run: a fresh driver whose layer failures fail the test and whose notices are acknowledged.
inline void BeginRun() {
  pf::test::Reset();
  pf::test::SetFailureHandler([](const std::string& what) { ADD_FAILURE() << what; });
  pf::test::AnswerAllMessageBoxes(IDOK);
}

// After every run: the device lock is free and was released as often as it was taken; no job runs.
inline void ExpectLibraryAtRest() {
  const vyx::SimLockStats lock = vyx::sim::LockStats();
  EXPECT_FALSE(vyx::sim::IsLocked());
  EXPECT_EQ(lock.takes, lock.unlocks);
  EXPECT_EQ(lock.unlockWithoutLock, 0);
  EXPECT_FALSE(vyx::sim::IsJobRunning());
}

}  // namespace device_faults
