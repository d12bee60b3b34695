#pragma once
// The card index as the server sync sees it: its cards with their notes, paired with the
// server's vCards by card number (the number in kartei.dat, which only a defragmentation
// changes, and which it renumbers in the shadow). Reads and writes through the card file's
// own operations; shows nothing.
#include <string>

#include "cardindex/card_file.h"
#include "platform/clock.h"
#include "shared/sync_engine.h"

namespace quend {

class CardSyncBook : public SyncBook {
 public:
  CardSyncBook(CardFile& cards, const Clock& clock) : cards_(cards), clock_(clock) {}

  DavKind kind() const override { return DavKind::kAddressBook; }
  std::string name() const override { return "Kartei"; }
  bool Settle(SyncShadow& shadow) override;
  FileResult List(std::vector<LocalItem>& out) override;
  std::string Encode(const std::string& record, const std::string& uid) override;
  std::string Patch(const std::string& original, const std::string& record) override;
  bool Decode(const std::string& text, std::string& record, std::vector<std::string>& lost) override;
  std::string Identity(const std::string& record) override;
  std::string Describe(const std::string& record) override;
  LocalWrite Add(const std::string& record, std::string& key) override;
  LocalWrite Replace(const std::string& key, const std::string& record, std::string& newKey) override;
  LocalWrite Remove(const std::string& key) override;
  std::string FailureText() override { return failure_; }

  // A card and its note as the record the sync compares, and back.
  static std::string CardBytes(const CardRecord& card, const std::string& note);
  static void FromBytes(const std::string& record, CardRecord& card, std::string& note);

 private:
  LocalWrite Written(const CardResult& result, std::string& key);
  int PositionOfKey(const std::string& key) const;

  CardFile& cards_;
  const Clock& clock_;
  std::string failure_;
};

}  // namespace quend
