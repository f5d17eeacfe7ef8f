// The play-box engine against the simulated boxes: detection, the UDP notice on loopback, the USB writes, the
// network box's command and watched self-upgrade, and the pack upload with a stand-in transfer tool and the real one.
#include "../../LoopbackHttpServer.h"
#include "../../TempFolder.h"
#include "core/ProgressInfo.h"
#include "core/TargetRecord.h"
#include "devices/playbox/PlayBoxManagement.h"
#include "vyxdevice/DeviceLibrary.h"
#include "vyxdevice/SimControl.h"
#include "vyxdevice/SimFleet.h"
#include "win32/Clock.h"
#include "win32/CodePage.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A UDP listener on 127.0.0.1 at an ephemeral port; the notices go there.
class NoticeListener {
 public:
  // Port 0 in the zeroed address lets the system choose a free port, and getsockname reads back
  // which one it was. The socket does not block, which Take relies on to find the end of the
  // queue.
  NoticeListener() {
    m_fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(m_fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    getsockname(m_fd, reinterpret_cast<sockaddr*>(&a), &len);
    m_port = ntohs(a.sin_port);
  }
  ~NoticeListener() { close(m_fd); }
  UINT Port() const { return m_port; }
  // Empties the queue and returns one string per datagram, so the size of the result is the number
  // of notices since the last call. Tests call it once beforehand to drop older notices.
  std::vector<std::string> Take() {
    std::vector<std::string> got;
    char buf[2048];
    for (;;) {
      ssize_t n = recv(m_fd, buf, sizeof buf, 0);
      // A negative result means that nothing is waiting. A datagram of zero bytes gives 0 and is
      // kept as an empty string.
      if (n < 0) break;
      got.emplace_back(buf, static_cast<size_t>(n));
    }
    return got;
  }

 private:
  int m_fd = -1;
  UINT m_port = 0;
};

// A box at 1.2.0, shown as 1.02, that takes a program of 4096 bytes. The small length keeps the
// writes short, and OpenProgram must be called with the same number.
vyx::SimFleet BoxFleet(const std::string& model, int category = 2) {
  vyx::FleetBuilder b;
  b.PlayBoxLink("127.0.0.1", model, "Box");
  vyx::SimLink& l = b.Link();
  l.category = category;
  l.playBox->ver = {1, 2, 0};
  l.playBox->expectedLength = 4096;
  l.playBox->flashRaw = 0x40;
  return b.Build();
}

// A network part without a wholeSetKey or a failure; the tests add these to the returned fleet.
// The pack offers 1.5.0, which the box shows as 1.05 after a finished upgrade.
vyx::SimNetworkBox NetworkBox(std::vector<vyx::SimBoxProgram> programs) {
  vyx::SimNetworkBox n;
  n.uploadAddress = "http://127.0.0.1:9/PlayBox-RendoWub.fw";
  n.packEntries = {{1, {1, 5, 0}}};
  n.programs = std::move(programs);
  return n;
}

class PlayBoxTest : public TempFolderTest {
 protected:
  void SetUp() override {
    TempFolderTest::SetUp();
    // Under virtual time the monitor's waits cost no real time, so programs that run for 100000 ms
    // can be followed in a test.
    pf::UseVirtualTime();
    m_saved = PlayBoxSettings();
    PlayBoxSettings().linkAddress = L"127.0.0.1";
    // Directs the notices to the listener of this fixture, whose port differs from test to test.
    PlayBoxSettings().noticePort = m_listener.Port();
  }
  void TearDown() override {
    // Tests change the address, the port and the monitor limit freely, because the saved copy
    // returns here.
    PlayBoxSettings() = m_saved;
    vyx::sim::InstallFleet(vyx::SimFleet{});
    pf::UseRealTime();
    TempFolderTest::TearDown();
  }
  void Install(const vyx::SimFleet& fleet) {
    vyx::sim::InstallFleet(fleet);
    // The link and the family are chosen after the fleet is installed, since they select a part of
    // it for the calls that follow.
    GetHwDeviceManager()->SetLinkType(0);
    GetHwDeviceManager()->SetDeviceFamily(2);
  }
  // Writes a program with 0xFF as its first byte and leaves it open in m_file. CloseProgram must
  // follow before the next call, or the earlier handle is lost.
  FILE* OpenProgram(size_t length, const std::string& name = "box.hex") {
    std::string bytes(length, '\x5A');
    if (!bytes.empty()) bytes[0] = '\xFF';
    Write(name, bytes);
    m_file = std::fopen((m_dir + "/" + name).c_str(), "rb");
    return m_file;
  }
  void CloseProgram() {
    if (m_file) std::fclose(m_file);
    m_file = nullptr;
  }

  NoticeListener m_listener;
  SPlayBoxSettings m_saved;
  FILE* m_file = nullptr;
};

// Twelve characters of JSON and a line feed, which makes the 13 bytes that are expected below.
constexpr char kNotice[] = "{\"mType\":75}\n";

TEST_F(PlayBoxTest, NoticeIsTheCompactJsonAndReachesTheConfiguredAddressOnly) {
  char buffer[1024];
  int length = 0;
  BuildPlayBoxCommandJson(buffer, &length);
  ASSERT_EQ(length, 13);
  EXPECT_EQ(std::string(buffer, 13), kNotice);
  EXPECT_EQ(buffer[13], 0) << "the rest of the buffer stays zero";
  EXPECT_EQ(SendPlayBoxCommand(), S_OK);
  EXPECT_EQ(m_listener.Take(), std::vector<std::string>{kNotice});
  // Another port of loopback: nothing arrives here.
  PlayBoxSettings().noticePort = m_listener.Port() == 65535 ? 65534 : m_listener.Port() + 1;
  // The result is not checked: a datagram to a port without a listener may be reported as sent.
  SendPlayBoxCommand();
  EXPECT_TRUE(m_listener.Take().empty());
  // A text that is no address: a failed send, no crash.
  PlayBoxSettings().linkAddress = L"no address";
  // A text that cannot be turned into an address must come back as a failure the caller can see.
  EXPECT_EQ(SendPlayBoxCommand(), E_FAIL);
}

TEST_F(PlayBoxTest, DetectionCountsTheEntriesAtTheLinkAddressAndReadsNameModelVersionAndLength) {
  vyx::SimFleet fleet = BoxFleet("rendoTiv");
  // Two entries at the same link address are counted as two, although one box is described.
  fleet.links[0].playBox->entries = 2;
  fleet.links[0].playBox->name = std::string(300, 'N');  // longer than the name buffer
  Install(fleet);
  CPlayBoxManagement box;
  EXPECT_GE(box.FindPlayBox(), 0);
  EXPECT_EQ(box.m_nCount, 2);
  // 300 characters are cut to 255, which leaves room for the terminating zero in a buffer of 256.
  EXPECT_EQ(box.GetName().GetLength(), 255);
  EXPECT_EQ(box.GetModelText(), L"rendoTiv");
  EXPECT_TRUE(box.IsModelGroupA());
  EXPECT_EQ(box.GetVersionText(), L" 1.02");
  EXPECT_EQ(box.m_nExpectedLength, 4096);
  // Another link address: nothing counted, nothing found.
  PlayBoxSettings().linkAddress = L"127.0.0.9";
  // A search that fails must also reset the count, or the 2 of the earlier search would remain.
  EXPECT_LT(box.FindPlayBox(), 0);
  EXPECT_EQ(box.m_nCount, 0);
}

TEST_F(PlayBoxTest, GroupABoxIsWrittenByTheFpgaWriteAtItsRawFlashValueAndConfirmed) {
  Install(BoxFleet("rendoTiv"));
  CPlayBoxManagement box;
  ASSERT_GE(box.FindPlayBox(), 0);
  STargetRecord record{};
  SProgressInfo progress;
  EXPECT_EQ(box.UpgradeUsbBox(&progress, OpenProgram(4096), &record), S_OK);
  CloseProgram();
  EXPECT_EQ(record.status, TS_SUCCESS);
  ASSERT_EQ(vyx::sim::Jobs().size(), 1u);
  EXPECT_EQ(vyx::sim::Jobs()[0].op, vyx::SimJobOp::PlayBoxWrite);
  // Times 1024, the value 0x40 would have become 0x10000, so the two readings cannot be confused.
  EXPECT_EQ(vyx::sim::Jobs()[0].address, 0x40u) << "the raw value, not times 1024";
  EXPECT_EQ(vyx::sim::Jobs()[0].length, 4096u);
  EXPECT_EQ(m_listener.Take().size(), 2u) << "one notice ignored, then one that was sent";
  // The image is looked up at the same raw address, which shows that the job really stored
  // something there.
  ASSERT_NE(vyx::sim::StoredImage(0, 0, 0x40), nullptr);
}

TEST_F(PlayBoxTest, OtherModelsTakeTheOlderPlayBoxWriteAndAWithheldConfirmationFails) {
  Install(BoxFleet("tulmaDax", 1));
  CPlayBoxManagement box;
  ASSERT_GE(box.FindPlayBox(), 0);
  EXPECT_FALSE(box.IsModelGroupA());
  EXPECT_EQ(box.GetVersionText(), L" 1.02");
  EXPECT_EQ(box.m_nExpectedLength, 4096);
  STargetRecord record{};
  // A null progress pointer is accepted, as here, where the caller shows no progress.
  EXPECT_EQ(box.UpgradeUsbBox(nullptr, OpenProgram(4096), &record), S_OK);
  EXPECT_EQ(record.status, TS_SUCCESS);
  ASSERT_EQ(vyx::sim::Jobs().size(), 1u);
  EXPECT_EQ(vyx::sim::Jobs()[0].op, vyx::SimJobOp::PlayBoxWrite);

  // Set after the good write, so the same box and the same program now fail for one reason alone:
  // the missing confirmation.
  vyx::sim::WithholdConfirm(vyx::SimMatch{0, 0, 5});
  record = {};
  // The handle from the first write is passed again, at whatever position that write left it. The
  // failure must be reported as a failed verification, not as an invalid file.
  EXPECT_EQ(box.UpgradeUsbBox(nullptr, m_file, &record), E_FAIL);
  EXPECT_EQ(record.status, TS_VERIFYFAILED);
  CloseProgram();
}

// One row is a box that behaves in a given way, the list sent with the command, and what the
// monitor must return and record. The result and the status are checked separately, because a
// partly failed run still returns S_OK.
struct MonitorCase {
  const char* what;
  std::vector<vyx::SimBoxProgram> programs;
  std::vector<SUpgradeTargetInfo> list;
  bool runs = true;
  int errorState = 0;
  int failAfter = -1;  // the play-box channel fails after this many more commands
  HRESULT result;
  uint16_t status;
};

TEST_F(PlayBoxTest, NetworkUpgradeIsWatchedToItsEnd) {
  // The first number of an entry says whether it is chosen and the third which kind it is, 0 for
  // ARM and 1 for FPGA. In the second list the ARM entry is therefore present but not chosen.
  const std::vector<SUpgradeTargetInfo> both = {{1, 0, 0, 0}, {1, 0, 1, 0}};
  const std::vector<SUpgradeTargetInfo> fpga = {{0, 0, 0, 0}, {1, 0, 1, 0}};
  // One finished program is enough for S_OK. ARM failing with 2 and FPGA finishing gives
  // TS_PARTLYFAILED, while a single program that fails gives E_FAIL. In the last row a third
  // program of 100000 ms keeps the box running, so that the channel falls silent after the ARM and
  // FPGA results are in.
  const std::vector<MonitorCase> cases = {
      {"the FPGA program upgraded", {{1, 0, 400, 0}}, fpga, true, 0, -1, S_OK, TS_SUCCESS},
      {"not running after the command", {{1, 0, 400, 0}}, fpga, false, 0, -1, E_FAIL, TS_NOTUPGRADED},
      {"an error state", {{1, 0, 400, 0}}, fpga, true, 7, -1, E_FAIL, TS_FILEDAMAGED},
      {"ARM failed, then the box ended", {{0, 0, 200, 2}, {1, 0, 400, 0}}, both, true, 0, -1, S_OK, TS_PARTLYFAILED},
      {"the only program failed", {{1, 0, 400, 3}}, fpga, true, 0, -1, E_FAIL, TS_NOTUPGRADED},
      {"ARM failed, FPGA done, then no answer", {{0, 0, 200, 2}, {1, 0, 400, 0}, {1, 1, 100000, 0}}, both, true, 0,
       40, S_OK, TS_PARTLYFAILED},
  };
  for (const MonitorCase& c : cases) {
    SCOPED_TRACE(c.what);
    vyx::SimFleet fleet = BoxFleet("rendoWub");
    fleet.links[0].playBox->network = NetworkBox(c.programs);
    fleet.links[0].playBox->network->runAfterCommand = c.runs;
    fleet.links[0].playBox->network->errorState = c.errorState;
    Install(fleet);
    // Drops notices left by the previous case, so that the three counted below come from this
    // command.
    m_listener.Take();
    ASSERT_EQ(SendNetworkUpgradeCommand(0, c.list), S_OK);
    EXPECT_EQ(m_listener.Take().size(), 3u) << "two notices ignored, then one that was sent";
    ASSERT_EQ(vyx::sim::PlayBoxCommands().size(), 1u);
    EXPECT_EQ(vyx::sim::PlayBoxCommands()[0].entries.size(), c.list.size()) << "every entry, chosen or not";
    // Armed after the upgrade command has gone out, so the 40 commands are spent by the monitor
    // alone.
    if (c.failAfter >= 0) vyx::sim::FailPlayBoxChannel(-1, c.failAfter);
    STargetRecord record{};
    SProgressInfo progress;
    // Gets the same list that was sent, because the verdict depends on which entries were chosen.
    EXPECT_EQ(MonitorNetworkUpgrade(&progress, &record, c.list), c.result);
    EXPECT_EQ(record.status, c.status);
  }
}

TEST_F(PlayBoxTest, NetworkBoxTakesItsPackVersionAndCancelSendsNoNotice) {
  vyx::SimFleet fleet = BoxFleet("rendoWub");
  fleet.links[0].playBox->network = NetworkBox({{1, 0, 2000, 0}});
  Install(fleet);
  const std::vector<SUpgradeTargetInfo> list = {{1, 0, 1, 0}};
  ASSERT_EQ(SendNetworkUpgradeCommand(255, list), S_OK);
  STargetRecord record{};
  EXPECT_EQ(MonitorNetworkUpgrade(nullptr, &record, list), S_OK);
  EXPECT_EQ(record.status, TS_SUCCESS);
  // The version is read by a new detection and not taken from the monitor, so it shows what the
  // box itself reports.
  CPlayBoxManagement box;
  ASSERT_GE(box.FindPlayBox(), 0);
  EXPECT_EQ(box.GetVersionText(), L" 1.05");

  // Drops the notices of the upgrade command; what is left afterwards could come only from the
  // cancel.
  m_listener.Take();
  EXPECT_EQ(SendNetworkUpgradeCommand(2, list), S_OK);
  EXPECT_TRUE(m_listener.Take().empty());
  ASSERT_EQ(vyx::sim::PlayBoxCommands().size(), 2u);
  EXPECT_EQ(vyx::sim::PlayBoxCommands()[1].command, 2);
}

TEST_F(PlayBoxTest, AWholeSetUpgradeIsFollowedByItsArmEntry) {
  vyx::SimFleet fleet = BoxFleet("rendoWub");
  fleet.links[0].playBox->network = NetworkBox({{0, 0, 1500, 0}});
  // With this key the box reports a whole-set upgrade, and the monitor has to find its progress
  // through the ARM entry, the one entry in the list.
  fleet.links[0].playBox->network->wholeSetKey = true;
  Install(fleet);
  const std::vector<SUpgradeTargetInfo> list = {{1, 0, 0, 0}};
  ASSERT_EQ(SendNetworkUpgradeCommand(255, list), S_OK);
  STargetRecord record{};
  EXPECT_EQ(MonitorNetworkUpgrade(nullptr, &record, list), S_OK);
  EXPECT_EQ(record.status, TS_SUCCESS);
}

TEST_F(PlayBoxTest, MonitorGivesUpAtItsLimitWhenTheBoxNeverEnds) {
  vyx::SimFleet fleet = BoxFleet("rendoWub");
  // 0xFFFFFFF ms is about 74 hours, far beyond the limit of 2000 ms set below, so the run can end
  // only through the limit.
  fleet.links[0].playBox->network = NetworkBox({{1, 0, 0xFFFFFFF, 0}});
  Install(fleet);
  PlayBoxSettings().monitorLimitMs = 2000;
  const std::vector<SUpgradeTargetInfo> list = {{1, 0, 1, 0}};
  ASSERT_EQ(SendNetworkUpgradeCommand(0, list), S_OK);
  STargetRecord record{};
  // Reaching the limit is a failure, even though the box has reported no error.
  EXPECT_EQ(MonitorNetworkUpgrade(nullptr, &record, list), E_FAIL);
}

TEST_F(PlayBoxTest, NetworkBoxFieldsOfTheFleetFileAreReadAndWrittenBack) {
  std::ifstream in(std::string(PANFLASH_SOURCE_DIR) + "/resources/SampleFleets/NetworkPlayBox.json");
  std::stringstream text;
  // The text is kept because its changed copy is parsed at the end of the test.
  text << in.rdbuf();
  vyx::SimFleet fleet;
  std::string error;
  ASSERT_TRUE(vyx::ParseFleetJson(text.str(), fleet, &error)) << error;
  ASSERT_EQ(fleet.links.size(), 1u);
  ASSERT_TRUE(fleet.links[0].playBox && fleet.links[0].playBox->network);
  const vyx::SimNetworkBox& n = *fleet.links[0].playBox->network;
  EXPECT_EQ(n.uploadAddress, "http://127.0.0.1:8080/PlayBox-RendoWub.fw");
  ASSERT_EQ(n.packEntries.size(), 1u);
  EXPECT_EQ(n.packEntries[0].ver, (vyx::SimVersion{1, 5, 0}));
  ASSERT_EQ(n.programs.size(), 1u);
  EXPECT_EQ(n.programs[0].durationMs, 3000u);
  vyx::SimFleet again;
  ASSERT_TRUE(vyx::ParseFleetJson(vyx::FleetToJson(fleet), again, &error)) << error;
  // Writing, reading and writing again must give the same text. A field that the reader or the
  // writer changed on the way would show up as a difference.
  EXPECT_EQ(vyx::FleetToJson(again), vyx::FleetToJson(fleet));
  // Two texts that both lack a field would still be equal, so one field of the network part is
  // looked for by name.
  EXPECT_NE(vyx::FleetToJson(again).find("\"runAfterCommand\""), std::string::npos);
  // A program kind other than ARM or FPGA is refused with its place.
  std::string bad = text.str();
  // The replaced text is 9 characters long. If the sample no longer contained it, replace would
  // throw and the test would fail instead of passing on unchanged data.
  bad.replace(bad.find("\"kind\": 1"), 9, "\"kind\": 4");
  EXPECT_FALSE(vyx::ParseFleetJson(bad, again, &error));
  // The message has to name the field, so that the place can be found in a long fleet file.
  EXPECT_NE(error.find("kind"), std::string::npos) << error;
}

// --- The pack upload.

class UploadTest : public TempFolderTest {
 protected:
  void SetUp() override {
    TempFolderTest::SetUp();
    m_saved = PlayBoxSettings();
    m_tool = m_dir + "/curl";
    std::ofstream(m_tool) << "#!/bin/sh\n"
                             "d=$(dirname \"$0\")\n"
                             "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$d/argv.txt\"\n"
                             "ls /proc/$$/fd > \"$d/fds.txt\"\n"
                             "exit $(cat \"$d/code\")\n";
    chmod(m_tool.c_str(), 0755);
    SetCode(0);
    PlayBoxSettings().transferTool = pf::FromFsPath(m_tool).c_str();
  }
  void TearDown() override {
    PlayBoxSettings() = m_saved;
    TempFolderTest::TearDown();
  }
  // The temporary stream is closed at the end of the statement, so the script reads the complete
  // number.
  void SetCode(int code) { std::ofstream(m_dir + "/code") << code; }
  // Gives an empty list when the tool has not run, because the file is then missing.
  std::vector<std::string> Argv() {
    std::vector<std::string> lines;
    std::ifstream in(m_dir + "/argv.txt");
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    return lines;
  }

  SPlayBoxSettings m_saved;
  std::string m_tool;
};

TEST_F(UploadTest, ToolGetsAddressDashTAndPathAsArgumentsAndItsExitCodeCounts) {
  const CString path = Path("my pack/PlayBox-RendoWub.fw").c_str();
  EXPECT_EQ(RunCurlUpload(L"http://127.0.0.1:8080/up", path), 0);
  const std::string protocols = "=http,https,ftp,ftps,sftp,scp,tftp";
  // The two protocol lists limit the first address and the targets of redirects separately.
  // Switching off globbing keeps brackets in an address or path from being read as a pattern.
  EXPECT_EQ(Argv(), (std::vector<std::string>{"--globoff", "--fail", "--location", "--proto", protocols,
                                              "--proto-redir", protocols, "http://127.0.0.1:8080/up", "-T",
                                              m_dir + "/my pack/PlayBox-RendoWub.fw"}));
  SetCode(7);
  // The tool's own exit code comes back unchanged, whereas -1 below means that it could not be
  // started.
  EXPECT_EQ(RunCurlUpload(L"http://127.0.0.1/up", path), 7);
  PlayBoxSettings().transferTool = Path("absent").c_str();
  EXPECT_EQ(RunCurlUpload(L"http://127.0.0.1/up", path), -1);
}

TEST_F(UploadTest, HostileAddressesAreRefusedBeforeAnyStart) {
  const CString path = Path("PlayBox-RendoWub.fw").c_str();
  // Refused are an empty address, a leading dash that the tool would read as an option, spaces,
  // quotes and control characters, a missing scheme, and schemes outside the permitted list, in
  // capitals too.
  for (const wchar_t* address :
       {L"", L"-o x", L"-K/etc/passwd", L"a b", L"http://h/\"x", L"http://h/'x", L"http://h/\tx", L"http://h/\nx",
        L"http://h/\x7Fx", L"file:///etc/passwd", L"FILE:///home/user/.profile", L"127.0.0.1/up", L"dict://h/x",
        L"telnet://h", L"gopher://h/x", L"ldap://h"}) {
    SCOPED_TRACE(pf::FromWide(address, CP_UTF8));
    EXPECT_NE(CheckUploadAddress(address), nullptr);
    EXPECT_EQ(RunCurlUpload(address, path), -1);
    EXPECT_FALSE(fs::exists(m_dir + "/argv.txt")) << "the tool never started";
  }
  // Seven characters of scheme and 249 more make 256, the longest address taken; one more is
  // refused. Cutting it would send the pack to a different address.
  const std::wstring longest = L"http://" + std::wstring(249, L'a');
  EXPECT_NE(CheckUploadAddress(CString(longest + L"a")), nullptr) << "refused, not cut";
  EXPECT_EQ(CheckUploadAddress(CString(longest)), nullptr);
  // The scheme is compared without regard to case, so HTTPS passes just as FILE above is refused.
  for (const wchar_t* address : {L"http://127.0.0.1/up", L"HTTPS://h/x", L"ftp://h/x", L"sftp://h/x"})
    EXPECT_EQ(CheckUploadAddress(address), nullptr) << pf::FromWide(address, CP_UTF8);
  // The address is good here, so the -1 is due to the path of 5000 characters.
  EXPECT_EQ(RunCurlUpload(L"http://127.0.0.1/up", CString(std::wstring(5000, L'p').c_str())), -1);
}

TEST_F(UploadTest, TheToolInheritsNoDescriptorsOfTheProgram) {
  // Without close-on-exec this descriptor would pass to a child process by default, so the start
  // of the tool has to close it.
  int fd = open((m_dir + "/code").c_str(), O_RDONLY);  // deliberately without close-on-exec
  ASSERT_GE(fd, 3);
  EXPECT_EQ(RunCurlUpload(L"http://127.0.0.1/up", Path("PlayBox-RendoWub.fw").c_str()), 0);
  close(fd);
  std::ifstream in(m_dir + "/fds.txt");
  std::vector<int> fds;
  for (int n; in >> n;) fds.push_back(n);
  ASSERT_FALSE(fds.empty());
  // Compares by number: the list comes from the tool's own process and must not contain the
  // descriptor that is open here.
  EXPECT_EQ(std::count(fds.begin(), fds.end(), fd), 0) << "descriptor " << fd << " reached the tool";
}

// The real tool against the tests' own HTTP server on 127.0.0.1: the bytes it received are the pack's, from a
// folder whose name the tool would read as a pattern; a refusing answer and a redirect to a local file fail.
TEST_F(UploadTest, TheRealToolUploadsThePackToALoopbackServer) {
  if (!fs::exists("/usr/bin/curl")) GTEST_SKIP() << "curl is not installed";
  PlayBoxSettings().transferTool = L"/usr/bin/curl";
  // The tool reads brackets in an upload path as a pattern unless globbing is off, so this folder
  // shows that the option has its effect.
  fs::create_directory(m_dir + "/packs[new]");
  const std::string pack(100000, '\x5A');
  // The distinct ending shows that the last bytes of the 100003 arrived, which a run of equal
  // bytes would not.
  Write("packs[new]/PlayBox-RendoWub.fw", pack + "end");
  const CString path = Path("packs[new]/PlayBox-RendoWub.fw").c_str();
  LoopbackHttpServer server;
  ASSERT_NE(server.Port(), 0);
  EXPECT_EQ(RunCurlUpload(pf::Utf8ToWide(server.Url("/box/PlayBox-RendoWub.fw")).c_str(), path), 0);
  ASSERT_EQ(server.Requests().size(), 1u);
  // An upload with -T over HTTP is a PUT, and the target is the address as given, with no file
  // name appended.
  EXPECT_EQ(server.Requests()[0].method, "PUT");
  EXPECT_EQ(server.Requests()[0].target, "/box/PlayBox-RendoWub.fw");
  EXPECT_TRUE(server.Requests()[0].whole);
  EXPECT_EQ(server.Requests()[0].body, pack + "end");

  LoopbackHttpServer refusing(507);
  // The server answers 507. Without --fail the tool would exit with 0 and the refused pack would
  // look as if it had been delivered.
  EXPECT_NE(RunCurlUpload(pf::Utf8ToWide(refusing.Url("/box/PlayBox-RendoWub.fw")).c_str(), path), 0);
  const std::string stolen = m_dir + "/stolen.fw";
  // A 307 asks the client to repeat the same request at the new place. The tool follows redirects,
  // and the protocol list for them is what stops this one from writing a local file.
  LoopbackHttpServer moving(307, "file://" + stolen);
  EXPECT_NE(RunCurlUpload(pf::Utf8ToWide(moving.Url("/box/PlayBox-RendoWub.fw")).c_str(), path), 0);
  EXPECT_FALSE(fs::exists(stolen));
  const std::string local = "file://" + m_dir + "/copy.fw";
  // Here the address itself is local, so it is turned down before the tool starts, which gives -1
  // and not an exit code.
  EXPECT_EQ(RunCurlUpload(pf::Utf8ToWide(local).c_str(), path), -1);
  EXPECT_FALSE(fs::exists(m_dir + "/copy.fw")) << "a local file is never written";
}

}  // namespace
