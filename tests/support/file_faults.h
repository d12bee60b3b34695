#pragma once
// A disturbed disk for the life of the object: counts the writes, flushes and renames of the
// file code, and at the nth of them (counting all three kinds from 1) either stops the
// program there, as a crash, or fails the call with an errno, once or for good.
#include <cerrno>
#include <cstddef>

#include "shared/file_calls.h"

namespace quend::test {

// Thrown at the stopping call; no std::exception, so nothing in the program catches it. What
// the operation wrote before stays in the files, what comes after never happens.
struct SimulatedCrash {};

class FileFaults : public FileCallHook {
 public:
  FileFaults() { previous_ = SetFileCallHook(this); }
  ~FileFaults() override { SetFileCallHook(previous_); }
  FileFaults(const FileFaults&) = delete;
  FileFaults& operator=(const FileFaults&) = delete;

  // Call n stops. 0: nothing happens (the calls are only counted).
  void StopAt(size_t n) { Plan(n, 0, false); }
  // Call n fails with err; forGood fails every later call too.
  void FailAt(size_t n, int err, bool forGood) { Plan(n, err, forGood); }

  size_t Calls() const { return calls_; }
  size_t Calls(FileCall kind) const { return byKind_[static_cast<size_t>(kind)]; }
  // Whether the planned call was reached.
  bool Hit() const { return hit_; }

  FileCallFate Before(FileCall call) override {
    ++calls_;
    ++byKind_[static_cast<size_t>(call)];
    if (at_ == 0 || calls_ < at_ || (calls_ > at_ && !forGood_)) return {};
    hit_ = true;
    if (err_ == 0) throw SimulatedCrash{};
    return {err_, true};
  }

 private:
  void Plan(size_t n, int err, bool forGood) {
    at_ = n;
    err_ = err;
    forGood_ = forGood;
    calls_ = 0;
    byKind_[0] = byKind_[1] = byKind_[2] = 0;
    hit_ = false;
  }

  FileCallHook* previous_ = nullptr;
  size_t at_ = 0;
  int err_ = 0;
  bool forGood_ = false;
  size_t calls_ = 0;
  size_t byKind_[3] = {};
  bool hit_ = false;
};

// Every way a call can go wrong that the sweeps try: a crash, a full disk and a broken disk,
// once and for good.
struct Fault {
  const char* name;
  int err;  // 0: a crash
  bool forGood;
};
inline constexpr Fault kFaults[] = {
    {"crash", 0, false},      {"ENOSPC once", ENOSPC, false}, {"ENOSPC for good", ENOSPC, true},
    {"EIO once", EIO, false}, {"EIO for good", EIO, true},
};

inline void Arm(FileFaults& faults, const Fault& f, size_t n) {
  if (f.err == 0)
    faults.StopAt(n);
  else
    faults.FailAt(n, f.err, f.forGood);
}

}  // namespace quend::test
