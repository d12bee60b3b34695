#pragma once
// The program's screen and keyboard from outside: quend runs on Qt's VNC platform, and the test
// speaks the plain RFB protocol to it, as a remote viewer would. It types keys and reads pixels,
// nothing else.
#include <chrono>
#include <cstdint>
#include <string_view>

namespace quend::test {

// A TCP port on the loopback interface that nothing listens on now.
int FreeLoopbackPort();

// X key symbols of the keys the tests press.
enum : uint32_t {
  kKeyTab = 0xff09,
  kKeyControl = 0xffe3,
  kKeyAlt = 0xffe9,
};

class RemoteScreen {
 public:
  RemoteScreen() = default;
  ~RemoteScreen();
  RemoteScreen(const RemoteScreen&) = delete;
  RemoteScreen& operator=(const RemoteScreen&) = delete;

  // Connects to the program's VNC server, retrying while the program comes up.
  bool Connect(int port, std::chrono::milliseconds limit);

  void Key(uint32_t keysym, bool down);
  void Tap(uint32_t keysym);
  // A letter or digit with Alt or Ctrl held.
  void Alt(char c);
  void Ctrl(char c);
  // Plain ASCII characters, one key each.
  void Type(std::string_view text);

  int width() const { return width_; }
  int height() const { return height_; }
  // True once a window covers the point (the empty screen is black).
  bool WaitForWindowAt(int x, int y, std::chrono::milliseconds limit);

 private:
  bool SendAll(const void* data, size_t size);
  bool ReceiveAll(void* data, size_t size);
  // False when it could not be read.
  bool Pixel(int x, int y, uint32_t& pixel);

  int fd_ = -1;
  int width_ = 0, height_ = 0;
};

}  // namespace quend::test
