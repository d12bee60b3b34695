// The server password in the desktop's secret store: a real gnome-keyring-daemon on a private
// session bus (dbus-run-session), started and ended by the test; and once without any bus.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/qt/network_services.h"
#include "support/temp_dir.h"

// Handed to the daemon at its start, so that it sees the variables SetUp has just set.
extern char** environ;

namespace quend {
namespace {

class Keyring : public ::testing::Test {
 protected:
  void SetUp() override {
    // The keyring's files go into the test's own folder, never into the user's.
    setenv("HOME", home_.path().c_str(), 1);
    setenv("XDG_DATA_HOME", home_.File("data").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", home_.path().c_str(), 1);
    // With --unlock the daemon reads the keyring's password from its standard input; this file
    // stands in for it, so nobody is prompted.
    home_.Write("unlock", "schluessel");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, home_.File("unlock").c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, home_.File("log").c_str(), O_WRONLY | O_CREAT, 0600);
    // The actions run in the order they were added: stderr can follow stdout into the log only
    // once descriptor 1 has been opened.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    const char* argv[] = {"gnome-keyring-daemon", "--foreground", "--unlock", "--components=secrets", nullptr};
    // In the foreground the daemon stays the very process that was spawned, so pid_ is the one
    // TearDown must signal. posix_spawnp returns an error number, and 0 means success.
    ASSERT_EQ(posix_spawnp(&pid_, argv[0], &actions, nullptr, const_cast<char**>(argv), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    // Ready once it answers a lookup.
    std::string none;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Any answer but kNoStore ends the wait, kNone included, as the entry need not exist. Running
    // out of time does not fail here; the test's first lookup then does and prints the daemon's
    // log.
    while (store_.Lookup("http://bereit/", "x", none) == SecretLookup::kNoStore &&
           std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  void TearDown() override {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      // Waiting reaps the daemon and makes sure it has ended before home_ is destroyed.
      waitpid(pid_, nullptr, 0);
    }
  }

  test::TempDir home_;
  pid_t pid_ = -1;
  std::unique_ptr<SecretStore> owned_ = MakeSecretStore();
  SecretStore& store_ = *owned_;
};

// Three saves leave two entries, because server and user together form the key: anna's second save
// replaces her first, and bert's stays untouched.
TEST_F(Keyring, KeepsOnePasswordPerServerAndUser) {
  std::string password;
  ASSERT_EQ(store_.Lookup("https://dav.example.org/", "anna", password), SecretLookup::kNone)
      << home_.Read("log");
  ASSERT_TRUE(store_.Save("https://dav.example.org/", "anna", "geh eim\xC3\xA4"));
  ASSERT_TRUE(store_.Save("https://dav.example.org/", "bert", "anders"));
  ASSERT_TRUE(store_.Save("https://dav.example.org/", "anna", "neu"));  // replaces, not doubles
  EXPECT_EQ(store_.Lookup("https://dav.example.org/", "anna", password), SecretLookup::kFound);
  EXPECT_EQ(password, "neu");
  EXPECT_EQ(store_.Lookup("https://dav.example.org/", "bert", password), SecretLookup::kFound);
  EXPECT_EQ(password, "anders");
  // The same user at another server is a different entry.
  EXPECT_EQ(store_.Lookup("https://other.example.org/", "anna", password), SecretLookup::kNone);
  ASSERT_TRUE(store_.Forget("https://dav.example.org/", "anna"));
  EXPECT_EQ(store_.Lookup("https://dav.example.org/", "anna", password), SecretLookup::kNone);
  EXPECT_EQ(password, "");
}

// Without the Keyring fixture no daemon is started. The factory still returns an object, and the
// missing store shows only in its answers.
TEST(NoBus, WithoutAStoreNothingIsFoundOrKept) {
  std::unique_ptr<SecretStore> owned = MakeSecretStore();
  ASSERT_NE(owned, nullptr);
  SecretStore& store = *owned;
  // Filled beforehand, so that the check below proves that a failed lookup empties it.
  std::string password = "alt";
  EXPECT_EQ(store.Lookup("https://dav.example.org/", "anna", password), SecretLookup::kNoStore);
  EXPECT_EQ(password, "");
  EXPECT_FALSE(store.Save("https://dav.example.org/", "anna", "geheim"));
}

}  // namespace
}  // namespace quend
