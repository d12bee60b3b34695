#pragma once
// A window of several pages: top-level windows of equal size at one place, exactly one of them
// shown. The shown page answers a close request for the whole set, once; when it agrees, the
// pages close one after the other without asking again (the first page last), and when it
// refuses, every page stays with the first page shown. A page may instead close alone, which
// brings the first page back in its place.
#include <functional>
#include <memory>
#include <vector>

#include "platform/dialog.h"

namespace quend {

class Platform;

enum PageState : int { kPageClosed = 0, kPageHidden = 1, kPageShown = 2, kPageClosing = 3 };

enum class PageRole {
  kChained,      // its close request closes the set
  kClosesAlone,  // its close request leaves it for the first page
};

class PageSet {
 public:
  PageSet(Platform& platform, int pages);
  ~PageSet();
  PageSet(const PageSet&) = delete;
  PageSet& operator=(const PageSet&) = delete;

  // The controls of a page exist (its transfer buffer is in them).
  void OnSetUp(std::function<void(int page, Dialog& dialog)> h) { setUp_ = std::move(h); }
  // The set is asked to close through its shown page: false keeps every page open. Asked once
  // per close.
  void OnConfirmClose(std::function<bool(int page)> h) { confirmClose_ = std::move(h); }
  // A page that closes alone is about to go: the last moment to read its fields.
  void OnLeave(std::function<void(int page)> h) { leave_ = std::move(h); }
  // A page is gone; and the last one is.
  void OnPageClosed(std::function<void(int page)> h) { pageClosed_ = std::move(h); }
  void OnClosed(std::function<void()> h) { closed_ = std::move(h); }

  // The window of a page, made anew from the template unless it is open. Every page but the
  // first is created hidden. The caller adds its handlers.
  Dialog& Make(int page, DialogTemplate tmpl, Dialog* parent = nullptr,
               PageRole role = PageRole::kChained);
  bool Made(int page) const { return pages_[Index(page)] != nullptr; }
  Dialog& Page(int page) { return *pages_[Index(page)]; }

  // Creates every made page, the first one shown; without all of them none stays.
  bool OpenAll();
  // Creates one page: the first one shown unless another is, any other hidden.
  bool Open(int page);
  // Shows the page at the place of the shown one and hides that.
  void Show(int page);
  // A page other than the first goes alone; the first page is shown in its place.
  void CloseAlone(int page);
  // Closes the set from its first page: true when it is closed or was not open.
  bool CloseRequest();
  // Something happened since a close was refused: the next close request asks again.
  void Touched() { refused_ = false; }

  PageState State(int page) const { return states_[Index(page)]; }
  int Shown() const;  // -1 when none
  bool IsOpen() const;
  bool Closing() const { return closing_; }
  int Count() const { return static_cast<int>(pages_.size()); }

 private:
  class PageWindow;

  size_t Index(int page) const { return static_cast<size_t>(page); }
  bool PageCanClose(int page);
  void PageSetUp(int page);
  void PageDestroyed(int page);

  Platform& platform_;
  std::vector<std::unique_ptr<Dialog>> pages_;
  std::vector<PageState> states_;
  std::vector<PageRole> roles_;
  std::vector<bool> alone_;  // the page is closing alone
  std::function<void(int, Dialog&)> setUp_;
  std::function<bool(int)> confirmClose_;
  std::function<void(int)> leave_;
  std::function<void(int)> pageClosed_;
  std::function<void()> closed_;
  bool closing_ = false;  // the pages are going, one after the other
  bool refused_ = false;  // the last close was refused and nothing happened since
};

}  // namespace quend
