/*
 * Holds the client end of a DDE conversation with the PROGMAN service. Open broadcasts an
 * initiate, and the acknowledgement that reaches DdeMessage supplies the server window that
 * Execute and Close then address. pendingTransaction_ records which request is outstanding, since
 * both kinds of reply arrive as the same message.
 */
#include "installer/progman_link.h"

namespace quend {

namespace {

constexpr const char* kService = "PROGMAN";

}  // namespace

ProgmanLink::ProgmanLink(DdeBus& bus, Platform& platform, std::function<void()> focusMain)
    : bus_(bus),
      platform_(platform),
      focusMain_(std::move(focusMain)),
      handle_(bus.Register(this)) {}

ProgmanLink::~ProgmanLink() {
  Close();
  bus_.Unregister(handle_);
}

std::string ProgmanLink::CommandBlock(std::string_view group, std::string_view commandLine) {
  std::string block = "[CreateGroup(";
  block += group;
  block += ")][AddItem(";
  block += commandLine;
  block += ")]";
  // The zero is part of the string's size, so Execute allocates and copies it along with the text.
  block += '\0';
  return block;
}

bool ProgmanLink::Open() {
  // Must be set before the broadcast: the acknowledgement is handled while Broadcast runs, and the
  // check of serverWindow_ below relies on that.
  pendingTransaction_ = kWmDdeInitiate;
  uint16_t application = bus_.AddAtom(kService);
  uint16_t topic = bus_.AddAtom(kService);
  bus_.Broadcast(kWmDdeInitiate, handle_, application, topic);
  bus_.DeleteAtom(application);
  bus_.DeleteAtom(topic);
  pendingTransaction_ = 0;
  if (serverWindow_ == 0) {
    platform_.MessageBox("Programm Manager nicht gefunden", "Fehler", MbIcon::kExclamation);
    return false;
  }
  return true;
}

void ProgmanLink::DdeMessage(uint16_t message, WindowHandle sender, uint16_t low, uint16_t high) {
  if (message == kWmDdeAck) {
    if (pendingTransaction_ == kWmDdeInitiate) {
      if (serverWindow_ == 0) {
        serverWindow_ = sender;
      } else {
        // The first server to answer wins; any further one is told at once that the conversation
        // is over.
        bus_.Post(sender, kWmDdeTerminate, handle_, 0, 0);
      }
      bus_.DeleteAtom(low);
      bus_.DeleteAtom(high);
    } else if (pendingTransaction_ == kWmDdeExecute) {
      // Whether the server carried the commands out is not examined.
      bus_.GlobalFree(high);
      pendingTransaction_ = 0;
      if (focusMain_) focusMain_();
    }
    return;
  }
  if (message == kWmDdeTerminate && sender != 0 && sender == serverWindow_) Close();
}

void ProgmanLink::Execute(std::string_view group, std::string_view commandLine) {
  bool posted = false;
  // Only one execute may be outstanding. A call made before the previous acknowledgement posts
  // nothing and ends in the error message.
  if (serverWindow_ != 0 && pendingTransaction_ == 0) {
    std::string text = CommandBlock(group, commandLine);
    uint16_t block = bus_.GlobalAlloc(text.size());
    if (std::vector<uint8_t>* memory = bus_.GlobalLock(block)) {
      memory->assign(text.begin(), text.end());
      if (bus_.Post(serverWindow_, kWmDdeExecute, handle_, 0, block)) {
        pendingTransaction_ = kWmDdeExecute;
        posted = true;
      } else {
        // After a successful post the block stays allocated until the acknowledgement brings it
        // back; here nobody received it, so it is freed at once.
        bus_.GlobalFree(block);
      }
    }
  }
  if (!posted)
    platform_.MessageBox("Program Manager DDE execute failed.", "Error", MbIcon::kExclamation);
}

void ProgmanLink::Close() {
  WindowHandle server = serverWindow_;
  // Cleared before posting, so the server's answering terminate no longer matches and does not
  // start another round.
  serverWindow_ = 0;
  if (server != 0 && bus_.IsWindow(server)) bus_.Post(server, kWmDdeTerminate, handle_, 0, 0);
}

}  // namespace quend
