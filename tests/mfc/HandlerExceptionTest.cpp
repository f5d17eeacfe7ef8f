// What a message handler throws ends that handler only: the dispatch reports it and the window goes on.
#include "LayerFixture.h"
#include "mfc/MessageBoxDlg.h"
#include "mfc/WinApp.h"
#include "win32/CodePage.h"

#include <new>
#include <stdexcept>

namespace {

// Checks that an exception leaving a message handler ends at the dispatch, for a sent message as
// well as a posted one. CThrowing maps one message that throws and one that counts; the test then
// expects one warning box, a released guard and a window that still answers.
constexpr UINT WM_BOOM = WM_USER + 1;
constexpr UINT WM_PING = WM_USER + 2;

class CThrowing : public CWnd {
 public:
  // Is 1 only while OnBoom runs, so 0 afterwards proves that the stack was unwound through the
  // guard.
  int busy = 0;
  int pings = 0;
  LRESULT OnBoom(WPARAM kind, LPARAM) {
    // The handler's own guard gives its state back as the exception leaves it.
    struct SBusy {
      int& flag;
      explicit SBusy(int& f) : flag(f) { flag = 1; }
      ~SBusy() { flag = 0; }
    } guard(busy);
    if (kind == 0) throw std::bad_alloc();
    throw std::runtime_error("the device said no");
  }
  LRESULT OnPing(WPARAM, LPARAM) { return ++pings; }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CThrowing, CWnd)
  ON_MESSAGE(WM_BOOM, &CThrowing::OnBoom)
  ON_MESSAGE(WM_PING, &CThrowing::OnPing)
END_MESSAGE_MAP()

class HandlerException : public LayerTest {
 protected:
  void SetUp() override {
    LayerTest::SetUp();
    ASSERT_TRUE(window.CreateControl(pf::WndClass::Window, L"", WS_POPUP, RECT{}, nullptr, 0));
  }
  // Gives the box its caption. It is declared before the window and so outlives it.
  CWinApp app{L"Panflash"};
  CThrowing window;
};

TEST_F(HandlerException, TheFailureIsShownAndTheWindowKeepsWorking) {
  const struct {
    WPARAM kind;
    const char* what;
    bool posted;
  } cases[] = {{0, "std::bad_alloc", false}, {1, "the device said no", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    pf::test::ClearMessageBoxes();
    pf::test::AnswerMessageBox(IDOK);
    if (c.posted) {
      window.PostMessage(WM_BOOM, c.kind);
      // Queued behind the failing message in the same pump, so a lost queue would leave the count
      // at 0.
      window.PostMessage(WM_PING);
      pf::test::Pump();
      EXPECT_EQ(window.pings, 1) << "the queue goes on after the failed message";
    } else {
      // The sender of a message whose handler threw gets 0 back.
      EXPECT_EQ(window.SendMessage(WM_BOOM, c.kind), 0);
    }
    EXPECT_EQ(window.busy, 0);
    ASSERT_EQ(pf::test::MessageBoxes().size(), 1u);
    const pf::test::MessageBoxRecord& box = pf::test::MessageBoxes()[0];
    EXPECT_NE(box.text.find(pf::Utf8ToWide(c.what)), std::wstring::npos);
    EXPECT_EQ(box.caption, L"Panflash");
    EXPECT_EQ(box.style & MB_ICONMASK, static_cast<UINT>(MB_ICONWARNING));
  }
  // The answer is 2 because the posted case already counted one ping.
  EXPECT_EQ(window.SendMessage(WM_PING), 2) << "the window still answers";
  ExpectNoFailures();
}

}  // namespace
