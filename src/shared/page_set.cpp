#include "shared/page_set.h"

#include "platform/platform.h"

namespace quend {

class PageSet::PageWindow : public Dialog {
 public:
  PageWindow(PageSet& set, int page, Platform& platform, DialogTemplate tmpl, Dialog* parent)
      : Dialog(platform, std::move(tmpl), parent), set_(set), page_(page) {}

  bool CanClose() override { return set_.PageCanClose(page_); }

 protected:
  void SetupWindow() override { set_.PageSetUp(page_); }
  void WindowDestroyed() override { set_.PageDestroyed(page_); }

 private:
  PageSet& set_;
  int page_;
};

PageSet::PageSet(Platform& platform, int pages)
    : platform_(platform),
      pages_(static_cast<size_t>(pages)),
      states_(static_cast<size_t>(pages), kPageClosed),
      roles_(static_cast<size_t>(pages), PageRole::kChained),
      alone_(static_cast<size_t>(pages), false) {}

PageSet::~PageSet() {
  // Windows that go with their objects call no owner any more.
  setUp_ = nullptr;
  confirmClose_ = nullptr;
  leave_ = nullptr;
  pageClosed_ = nullptr;
  closed_ = nullptr;
  closing_ = true;
  pages_.clear();
}

Dialog& PageSet::Make(int page, DialogTemplate tmpl, Dialog* parent, PageRole role) {
  auto& slot = pages_[Index(page)];
  if (slot && slot->IsOpen()) return *slot;
  // Only the first page shows itself; the others wait until they are chosen.
  tmpl.startHidden = page != 0;
  slot = std::make_unique<PageWindow>(*this, page, platform_, std::move(tmpl), parent);
  roles_[Index(page)] = role;
  return *slot;
}

bool PageSet::OpenAll() {
  for (int p = 0; p < Count(); ++p)
    if (Made(p)) states_[Index(p)] = p == 0 ? kPageShown : kPageHidden;
  for (int p = 0; p < Count(); ++p) {
    if (!Made(p) || Page(p).Create()) continue;
    // Without all of its pages the window is not there: what was made goes again.
    closing_ = true;
    for (auto& page : pages_)
      if (page) page->Destroy();
    closing_ = false;
    for (PageState& s : states_) s = kPageClosed;
    refused_ = false;
    if (closed_) closed_();
    return false;
  }
  return true;
}

bool PageSet::Open(int page) {
  if (!Made(page)) return false;
  if (State(page) != kPageClosed) return true;
  states_[Index(page)] = page == 0 && Shown() < 0 ? kPageShown : kPageHidden;
  if (Page(page).Create()) return true;
  states_[Index(page)] = kPageClosed;
  return false;
}

int PageSet::Shown() const {
  for (int p = 0; p < Count(); ++p)
    if (states_[Index(p)] == kPageShown) return p;
  return -1;
}

bool PageSet::IsOpen() const {
  for (PageState s : states_)
    if (s != kPageClosed) return true;
  return false;
}

void PageSet::Show(int page) {
  int old = Shown();
  if (old == page || State(page) == kPageClosed) return;
  if (old >= 0) {
    Rect at = Page(old).NormalPlacement();
    if (!at.Empty()) Page(page).Move(at.left, at.top);
  }
  for (int p = 0; p < Count(); ++p)
    if (p != page && State(p) != kPageClosed) states_[Index(p)] = kPageHidden;
  states_[Index(page)] = kPageShown;
  Page(page).Show(true);
  if (old >= 0) Page(old).Show(false);
}

void PageSet::CloseAlone(int page) {
  if (page == 0 || State(page) == kPageClosed || closing_) return;
  if (leave_) leave_(page);
  if (Shown() == page) Show(0);
  alone_[Index(page)] = true;
  Page(page).Destroy();
  alone_[Index(page)] = false;
}

bool PageSet::CloseRequest() {
  if (!IsOpen()) return true;
  if (closing_) return false;
  // A page that closes alone is left first, as its own close would leave it.
  for (int p = 1; p < Count(); ++p)
    if (roles_[Index(p)] == PageRole::kClosesAlone) CloseAlone(p);
  Show(0);
  Page(0).Activate();
  // The same question has just been refused and nothing happened since: the same answer,
  // without asking twice (the desk asks its windows before it asks the books).
  if (refused_) return false;
  Page(0).DispatchCloseRequest();
  return !IsOpen();
}

bool PageSet::PageCanClose(int page) {
  if (closing_) return true;  // a page closed by the chain
  // The shown page answers for the set; a hidden page is asked only by a test of all windows.
  if (State(page) != kPageShown) return true;
  if (roles_[Index(page)] == PageRole::kClosesAlone) {
    CloseAlone(page);
    return false;
  }
  refused_ = false;
  if (!confirmClose_ || confirmClose_(page)) return true;
  // Everything stays, with the first page in front where the asking page was.
  refused_ = true;
  Show(0);
  return false;
}

void PageSet::PageSetUp(int page) {
  if (setUp_) setUp_(page, Page(page));
}

void PageSet::PageDestroyed(int page) {
  states_[Index(page)] = kPageClosed;
  if (pageClosed_) pageClosed_(page);
  if (alone_[Index(page)] || closing_) return;
  // One page gone closes the others without asking again; the first page goes last.
  closing_ = true;
  for (int i = 1; i <= Count(); ++i) {
    int p = i % Count();
    if (State(p) == kPageClosed) continue;
    states_[Index(p)] = kPageClosing;
    Page(p).Destroy();
    states_[Index(p)] = kPageClosed;
  }
  closing_ = false;
  refused_ = false;
  if (closed_) closed_();
}

}  // namespace quend
