// The conversation with Program Manager: initiate, one execute, acknowledgement, termination.
#include "installer/progman_link.h"

#include <gtest/gtest.h>

#include "platform/ansi_text.h"
#include "support/scripted_platform.h"

namespace quend {
namespace {

struct Received {
  uint16_t message;
  WindowHandle sender;
  uint16_t low, high;
};

// A server that answers every initiate and records what reaches it.
class FakeServer : public DdeWindow {
 public:
  // Registers in the constructor and unregisters in the destructor, so a server declared before a
  // ProgmanLink is reachable during Open() and outlives the link.
  explicit FakeServer(DdeBus& bus) : bus_(bus), handle_(bus.Register(this)) {}
  ~FakeServer() override { bus_.Unregister(handle_); }
  void DdeMessage(uint16_t message, WindowHandle sender, uint16_t low, uint16_t high) override {
    received.push_back({message, sender, low, high});
    // Answers with Send, not Post: the acknowledgement reaches the client while its initiate is
    // still running, so Open() can succeed without DeliverPosted(). The two atoms added here are
    // left to the receiver to delete.
    if (message == kWmDdeInitiate)
      bus_.Send(sender, kWmDdeAck, handle_, bus_.AddAtom("PROGMAN"), bus_.AddAtom("PROGMAN"));
    if (message == kWmDdeExecute) {
      std::vector<uint8_t>* block = bus_.GlobalLock(high);
      // Copies the whole block, terminating zero included, so the size and the last byte can be
      // checked after the client has freed it.
      blockText = std::string(block->begin(), block->end());
      // Hands the block's handle back in the high word. The server does not free it; that falls to
      // the client once the acknowledgement arrives.
      bus_.Post(sender, kWmDdeAck, handle_, kDdeAckPositive, high);
    }
  }
  int Count(uint16_t message) const {
    int n = 0;
    for (const auto& r : received) n += r.message == message;
    return n;
  }
  WindowHandle handle() const { return handle_; }
  std::vector<Received> received;
  std::string blockText;

 private:
  DdeBus& bus_;
  WindowHandle handle_;
};

class ProgmanLinkTest : public ::testing::Test {
 protected:
  test::ScriptedPlatform platform{"/tmp/", "/tmp/"};
  DdeBus bus;
  int focused = 0;
};

TEST_F(ProgmanLinkTest, NoServerShowsTheMessage) {
  ProgmanLink link(bus, platform, {});
  EXPECT_FALSE(link.Open());
  ASSERT_EQ(platform.Messages().size(), 1u);
  EXPECT_EQ(platform.Messages()[0].text, "Programm Manager nicht gefunden");
  EXPECT_EQ(platform.Messages()[0].caption, "Fehler");
  EXPECT_EQ(platform.Messages()[0].icon, MbIcon::kExclamation);
  // The atoms made for the initiate must go even when nobody answers.
  EXPECT_EQ(bus.AtomCount(), 0u);
}

TEST_F(ProgmanLinkTest, TheExecuteBlockHoldsBothCommandsInSeventyTwoBytes) {
  FakeServer server(bus);
  ProgmanLink link(bus, platform, [this] { ++focused; });
  ASSERT_TRUE(link.Open());
  EXPECT_EQ(link.ServerWindow(), server.handle());
  EXPECT_EQ(link.PendingTransaction(), 0);
  EXPECT_EQ(bus.AtomCount(), 0u);  // the initiate's and the answer's atoms are gone

  // The bytes add up to 13 + 27 + 2 for the group command, 9 + 18 + 2 for the item command and 1
  // for the closing zero, 72 in all. That count needs the ü as a single byte, hence _ansi.
  link.Execute("Quendelhof für Windows 1.00"_ansi, "c:\\Quend\\QUEND.EXE");
  EXPECT_EQ(link.PendingTransaction(), kWmDdeExecute);
  // One call is enough for the execute and for the acknowledgement the server posts while handling
  // it.
  bus.DeliverPosted();
  EXPECT_EQ(server.blockText.size(), 72u);
  EXPECT_EQ(server.blockText,
            std::string(
                "[CreateGroup(Quendelhof für Windows 1.00)][AddItem(c:\\Quend\\QUEND.EXE)]"_ansi) +
                '\0');
  // The acknowledgement frees the block and gives the focus back.
  EXPECT_EQ(link.PendingTransaction(), 0);
  EXPECT_EQ(bus.BlockCount(), 0u);
  EXPECT_EQ(focused, 1);
  EXPECT_TRUE(platform.Messages().empty());
}

TEST_F(ProgmanLinkTest, ASecondServerIsTerminatedAndTheFirstKept) {
  FakeServer first(bus), second(bus);
  ProgmanLink link(bus, platform, {});
  ASSERT_TRUE(link.Open());
  EXPECT_EQ(link.ServerWindow(), first.handle());
  // The terminate to the surplus server is posted, so it is counted only after delivery. The first
  // server to answer, here the one registered first, keeps the conversation.
  bus.DeliverPosted();
  EXPECT_EQ(first.Count(kWmDdeTerminate), 0);
  EXPECT_EQ(second.Count(kWmDdeTerminate), 1);
  EXPECT_EQ(bus.AtomCount(), 0u);
}

TEST_F(ProgmanLinkTest, AServerThatTerminatesEarlyMakesTheExecuteFail) {
  FakeServer server(bus);
  ProgmanLink link(bus, platform, {});
  ASSERT_TRUE(link.Open());
  bus.Post(link.handle(), kWmDdeTerminate, server.handle(), 0, 0);
  bus.DeliverPosted();
  EXPECT_EQ(link.ServerWindow(), 0);
  EXPECT_EQ(server.Count(kWmDdeTerminate), 1);  // the answer

  link.Execute("Gruppe", "/home/q/Quend/quend");
  ASSERT_EQ(platform.Messages().size(), 1u);
  EXPECT_EQ(platform.Messages()[0].text, "Program Manager DDE execute failed.");
  EXPECT_EQ(platform.Messages()[0].caption, "Error");
  // Empties the queue before counting, so an execute posted despite the lost server would show up.
  bus.DeliverPosted();
  EXPECT_EQ(server.Count(kWmDdeExecute), 0);
  EXPECT_EQ(bus.BlockCount(), 0u);
}

TEST_F(ProgmanLinkTest, ATerminateFromAnotherWindowIsIgnored) {
  FakeServer server(bus), stranger(bus);
  ProgmanLink link(bus, platform, {});
  ASSERT_TRUE(link.Open());
  // The link compares the sender with its server window; a terminate from any other handle leaves
  // the conversation open.
  bus.Post(link.handle(), kWmDdeTerminate, stranger.handle(), 0, 0);
  bus.DeliverPosted();
  EXPECT_EQ(link.ServerWindow(), server.handle());
}

TEST_F(ProgmanLinkTest, ClosingTerminatesOnceAndASecondExecuteWaitsForTheFirst) {
  // Declared outside the inner block so that the server still exists when the terminate posted by
  // the link is delivered.
  FakeServer server(bus);
  {
    ProgmanLink link(bus, platform, {});
    ASSERT_TRUE(link.Open());
    link.Execute("A", "a");
    // Refused with a message and not queued: after delivery the server has seen one execute.
    link.Execute("B", "b");  // the first awaits its acknowledgement
    EXPECT_EQ(platform.Messages().size(), 1u);
    link.Close();
  }  // the destructor closes again
  bus.DeliverPosted();
  EXPECT_EQ(server.Count(kWmDdeTerminate), 1);
  EXPECT_EQ(server.Count(kWmDdeExecute), 1);
}

}  // namespace
}  // namespace quend
