// The sample fleet files: one per family (one per multi-board controller model), each read by the simulator and
// holding its one link.
#include "vyxdevice/SimFleet.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace {

TEST(SampleFleets, EveryFileIsAValidFleetOfOneLinkAndTheyCoverTheDefaultAndControllerFleets) {
  std::set<std::string> seen;
  size_t files = 0;
  // The network play box answers at the play-box link address, which the built-in fleet's USB box holds: its sample
  // is the one link the built-in fleet cannot carry beside it. The receiving cards with add-on firmware of every
  // kind hang on a sending card of their own, as the first of its link, where those controls can reach them.
  const std::set<std::string> extra = {"NetworkPlayBox.json", "ReceiverAddons.json"};
  for (const auto& entry : std::filesystem::directory_iterator(std::string(PANFLASH_SOURCE_DIR) + "/resources/SampleFleets")) {
    files += extra.count(entry.path().filename().string()) ? 0 : 1;
    std::ifstream in(entry.path());
    std::stringstream text;
    text << in.rdbuf();
    vyx::SimFleet fleet;
    std::string error;
    ASSERT_TRUE(vyx::ParseFleetJson(text.str(), fleet, &error)) << entry.path() << ": " << error;
    ASSERT_EQ(fleet.links.size(), 1u) << entry.path();
    seen.insert(vyx::FleetToJson(vyx::SimFleet{.links = fleet.links}));
  }
  // Together they hold every link of the built-in fleet and of the controller fleet, each once.
  std::set<std::string> links;
  for (const vyx::SimFleet& fleet : {vyx::DefaultFleet(), vyx::ControllerFleet()})
    for (const vyx::SimLink& link : fleet.links) {
      const std::string text = vyx::FleetToJson(vyx::SimFleet{.links = {link}});
      links.insert(text);
      EXPECT_TRUE(seen.count(text)) << text.substr(0, 400);
    }
  EXPECT_EQ(files, links.size());
}

}  // namespace
