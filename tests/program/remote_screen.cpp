/*
 * Acts as a small RFB client over one loopback TCP connection. Connect opens the socket, runs the
 * handshake and fixes the pixel format and encoding; keys and pixel queries rely on that. Key
 * events go out without a reply, while a pixel query sends a request and reads its answer. The
 * stream has no frames around its messages, so each reply must be consumed to its last byte, or
 * the next read starts inside old data.
 */
#include "remote_screen.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>
#include <vector>

namespace quend::test {

namespace {

// RFB sends its numbers high byte first: 0x1234 goes out as 0x12, 0x34.
void Put16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v >> 8));
  out.push_back(static_cast<uint8_t>(v));
}

void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, static_cast<uint16_t>(v >> 16));
  Put16(out, static_cast<uint16_t>(v));
}

uint16_t Get16(const uint8_t* in) {
  return static_cast<uint16_t>(in[0] << 8 | in[1]);
}

uint32_t Get32(const uint8_t* in) {
  // The upper half is widened before the shift; as a plain int, 0x8000 shifted by 16 would
  // overflow.
  return static_cast<uint32_t>(Get16(in)) << 16 | Get16(in + 2);
}

sockaddr_in Loopback(int port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return a;
}

}  // namespace

// Binding to port 0 lets the kernel choose, and getsockname tells what it chose. The port is
// released again on return, so nothing reserves it for the caller; -1 means none was found.
int FreeLoopbackPort() {
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  sockaddr_in a = Loopback(0);
  socklen_t size = sizeof a;
  int port = -1;
  if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
      getsockname(fd, reinterpret_cast<sockaddr*>(&a), &size) == 0)
    port = ntohs(a.sin_port);
  close(fd);
  return port;
}

RemoteScreen::~RemoteScreen() {
  if (fd_ >= 0) close(fd_);
}

bool RemoteScreen::SendAll(const void* data, size_t size) {
  const auto* p = static_cast<const uint8_t*>(data);
  while (size > 0) {
    // Without MSG_NOSIGNAL, a connection closed by the program would raise SIGPIPE and end the
    // test process.
    ssize_t n = send(fd_, p, size, MSG_NOSIGNAL);
    if (n <= 0) return false;
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

bool RemoteScreen::ReceiveAll(void* data, size_t size) {
  auto* p = static_cast<uint8_t*>(data);
  while (size > 0) {
    // A server that stops answering fails the read rather than the whole test run.
    pollfd pfd{fd_, POLLIN, 0};
    // The program answers between its start-up steps, which take a few seconds at most.
    if (poll(&pfd, 1, 20000) != 1) return false;
    ssize_t n = recv(fd_, p, size, 0);
    if (n <= 0) return false;
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

bool RemoteScreen::Connect(int port, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  for (;;) {
    // Each attempt takes a new socket, since one whose connect failed cannot be relied on for
    // another. The limit is checked after a failure, so at least one attempt is made.
    fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd_ < 0) return false;
    sockaddr_in a = Loopback(port);
    if (connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) break;
    close(fd_);
    fd_ = -1;
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  // Protocol 3.3: the server chooses the security type, none here.
  uint8_t version[12], security[4];
  if (!ReceiveAll(version, sizeof version) || !SendAll("RFB 003.003\n", 12) ||
      !ReceiveAll(security, sizeof security) || Get32(security) != 1)
    return false;
  const uint8_t shared = 1;
  uint8_t init[24];
  if (!SendAll(&shared, 1) || !ReceiveAll(init, sizeof init)) return false;
  // Width and height lead the 24 bytes; 16 bytes of pixel format follow, then the length of the
  // name at offset 20. The name is read only to clear it from the stream.
  width_ = Get16(init);
  height_ = Get16(init + 2);
  std::vector<uint8_t> name(Get32(init + 20));
  if (!name.empty() && !ReceiveAll(name.data(), name.size())) return false;
  // Pixels as 32-bit true colour, sent raw.
  std::vector<uint8_t> m = {0, 0, 0, 0, 32, 24, 0, 1};
  Put16(m, 255);
  Put16(m, 255);
  Put16(m, 255);
  m.insert(m.end(), {16, 8, 0, 0, 0, 0});
  // Second message in the same buffer: one accepted encoding, number 0, which is raw.
  m.insert(m.end(), {2, 0});
  Put16(m, 1);
  Put32(m, 0);
  return SendAll(m.data(), m.size());
}

void RemoteScreen::Key(uint32_t keysym, bool down) {
  std::vector<uint8_t> m = {4, static_cast<uint8_t>(down ? 1 : 0), 0, 0};
  Put32(m, keysym);
  SendAll(m.data(), m.size());
}

void RemoteScreen::Tap(uint32_t keysym) {
  Key(keysym, true);
  Key(keysym, false);
}

void RemoteScreen::Alt(char c) {
  Key(kKeyAlt, true);
  Tap(static_cast<unsigned char>(c));
  Key(kKeyAlt, false);
}

void RemoteScreen::Ctrl(char c) {
  Key(kKeyControl, true);
  Tap(static_cast<unsigned char>(c));
  Key(kKeyControl, false);
}

void RemoteScreen::Type(std::string_view text) {
  // For ASCII the X key symbol equals the character code, so 'B' is sent as 0x42.
  for (char c : text) Tap(static_cast<unsigned char>(c));
}

bool RemoteScreen::Pixel(int x, int y, uint32_t& pixel) {
  std::vector<uint8_t> m = {3, 0};  // the whole rectangle, not only what changed
  Put16(m, static_cast<uint16_t>(x));
  Put16(m, static_cast<uint16_t>(y));
  Put16(m, 1);
  Put16(m, 1);
  if (!SendAll(m.data(), m.size())) return false;
  uint8_t head[4];
  if (!ReceiveAll(head, sizeof head) || head[0] != 0) return false;
  pixel = 0;
  // A rectangle's header holds its width at offset 4 and its height at 6; 1 x 1 means 4 bytes of
  // pixel data. With several rectangles the last one that has data decides.
  for (int r = Get16(head + 2); r > 0; --r) {
    uint8_t rect[12];
    if (!ReceiveAll(rect, sizeof rect)) return false;
    std::vector<uint8_t> pixels(static_cast<size_t>(Get16(rect + 4)) * Get16(rect + 6) * 4);
    if (!ReceiveAll(pixels.data(), pixels.size())) return false;
    if (pixels.size() >= 4) pixel = Get32(pixels.data());
  }
  return true;
}

bool RemoteScreen::WaitForWindowAt(int x, int y, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < end) {
    uint32_t pixel = 0;
    if (!Pixel(x, y, pixel)) return false;
    // Only zero or not zero counts here, so the byte order of the pixel does not matter.
    if (pixel != 0) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return false;
}

}  // namespace quend::test
