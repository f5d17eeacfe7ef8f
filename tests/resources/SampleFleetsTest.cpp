// The sample fleet files: one per family, each read by the simulator and holding the family's one link.
#include "vyxdevice/SimFleet.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace {

TEST(SampleFleets, EveryFileIsAValidFleetOfOneLinkAndTheyCoverTheDefaultFleet) {
  std::set<std::string> seen;
  size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(std::string(PANFLASH_SOURCE_DIR) + "/resources/SampleFleets")) {
    ++files;
    std::ifstream in(entry.path());
    std::stringstream text;
    text << in.rdbuf();
    vyx::SimFleet fleet;
    std::string error;
    ASSERT_TRUE(vyx::ParseFleetJson(text.str(), fleet, &error)) << entry.path() << ": " << error;
    ASSERT_EQ(fleet.links.size(), 1u) << entry.path();
    seen.insert(vyx::FleetToJson(vyx::SimFleet{.links = fleet.links}));
  }
  // Together they hold every link of the built-in fleet.
  vyx::SimFleet builtIn = vyx::DefaultFleet();
  EXPECT_EQ(files, builtIn.links.size());
  for (const vyx::SimLink& link : builtIn.links) EXPECT_TRUE(seen.count(vyx::FleetToJson(vyx::SimFleet{.links = {link}})));
}

}  // namespace
