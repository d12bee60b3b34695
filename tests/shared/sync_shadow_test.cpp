// The sync's shadow file: every byte of its fields survives, a damaged file is read as none,
// and a prepared renumbering holds only once the book's file was replaced.
#include "shared/sync_shadow.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace quend {
namespace {

TEST(SyncShadow, KeepsEveryByteOfItsFields) {
  test::TempDir dir;
  SyncShadow shadow;
  // The reference is read again after a second book has been added and after the save, so adding a
  // collection must not move the existing ones.
  ShadowCollection& calendar = shadow.For(kCalendarShadowBook, "http://h/anna/k a/");
  // Blanks separate the fields in the file and a percent sign starts an escape, so a value
  // containing both has to be escaped to come back whole.
  calendar.token = "http://radicale.org/ns/sync/1 2%";
  // The fields are href, etag, uid, original, written and key. The written text begins with a zero
  // byte, so its length of 6 is passed explicitly; a plain literal would end there and be empty.
  calendar.entries.push_back({"/anna/k%20a/1.ics", "\"e 1\"", "u\r\n",
                              "BEGIN:VCALENDAR\r\nSUMMARY:100 %\r\n", std::string("\0\xE4;\x7F x", 6), ""});
  ShadowCollection& cards = shadow.For(kCardShadowBook, "http://h/anna/b/");
  cards.entries.push_back({"/b/1.vcf", "\"2\"", "", "", "", "17"});
  // The prepared renumbering has to go through the file as well, so that a later run can still
  // settle it.
  ASSERT_TRUE(shadow.PrepareRemap(kCardShadowBook, {{"17", "3"}}, "8:99"));
  ASSERT_TRUE(shadow.Save(dir.File(kShadowFileName)).ok());

  // A fresh object, so that what is compared below can only come from the file.
  SyncShadow back;
  ASSERT_TRUE(back.Load(dir.File(kShadowFileName)).ok());
  EXPECT_FALSE(back.damaged());
  const ShadowCollection& c = back.collections().at(kCalendarShadowBook);
  EXPECT_EQ(c.url, calendar.url);
  EXPECT_EQ(c.token, calendar.token);
  ASSERT_EQ(c.entries.size(), 1u);
  const ShadowEntry& e = c.entries[0];
  EXPECT_EQ(e.href, calendar.entries[0].href);
  EXPECT_EQ(e.etag, calendar.entries[0].etag);
  EXPECT_EQ(e.uid, calendar.entries[0].uid);
  EXPECT_EQ(e.original, calendar.entries[0].original);
  EXPECT_EQ(e.written, calendar.entries[0].written);
  EXPECT_EQ(e.key, "");
  const ShadowCollection& k = back.collections().at(kCardShadowBook);
  EXPECT_EQ(k.pendingStamp, "8:99");
  EXPECT_EQ(k.pendingKeys.at("17"), "3");
  // Another collection URL for a book starts afresh.
  EXPECT_TRUE(back.For(kCardShadowBook, "http://h/anna/other/").entries.empty());
}

TEST(SyncShadow, AMissingOrDamagedFileIsNoShadow) {
  test::TempDir dir;
  SyncShadow shadow;
  // A missing file is the normal first run: loading succeeds and nothing counts as damaged.
  ASSERT_TRUE(shadow.Load(dir.File(kShadowFileName)).ok());
  EXPECT_FALSE(shadow.damaged());
  const char* damaged[] = {
      "",
      "something else\n",
      "Quendelhof-Abgleich 1\nE /a \"1\" u o w k\n",          // an entry before its collection
      "Quendelhof-Abgleich 1\nC kalender http://h/ %\nE /a \"1\" u o w\n",  // a field short
      "Quendelhof-Abgleich 1\nC kalender http://h/ %\nE /a \"1\" u o w k",  // cut off
      "Quendelhof-Abgleich 1\nC kalender http://h/ %\nE /a%4 \"1\" u o w k\n",
      "Quendelhof-Abgleich 1\nC kalender http://h/ %zz\n",
  };
  for (const char* bytes : damaged) {
    dir.Write(kShadowFileName, bytes);
    // Damage is not reported as a failed load but through damaged(), and no collection read before
    // the bad line may remain.
    ASSERT_TRUE(shadow.Load(dir.File(kShadowFileName)).ok());
    EXPECT_TRUE(shadow.damaged()) << bytes;
    EXPECT_TRUE(shadow.collections().empty()) << bytes;
  }
}

TEST(SyncShadow, ARenumberingHoldsOnlyAfterTheReplacement) {
  // Builds the same prepared state for both outcomes: key 4 is to become 1, and key 5 has no new
  // number.
  auto make = [] {
    SyncShadow shadow;
    ShadowCollection& cards = shadow.For(kCardShadowBook, "http://h/b/");
    cards.entries.push_back({"/b/1.vcf", "\"1\"", "", "", "", "4"});
    cards.entries.push_back({"/b/2.vcf", "\"1\"", "", "", "", "5"});
    // EXPECT instead of ASSERT, because ASSERT returns without a value and this lambda returns the
    // shadow.
    EXPECT_TRUE(shadow.PrepareRemap(kCardShadowBook, {{"4", "1"}}, "1:10"));
    return shadow;
  };
  SyncShadow replaced = make();
  // The stamp differs from the 1:10 noted when preparing, which shows that the book's file was
  // replaced, so the new keys apply.
  EXPECT_TRUE(replaced.SettleRemap(kCardShadowBook, "1:11"));
  const auto& entries = replaced.collections().at(kCardShadowBook).entries;
  EXPECT_EQ(entries[0].key, "1");
  EXPECT_EQ(entries[1].key, "");  // its card went with the defragmentation
  // Settling discards the prepared keys, so a further call finds nothing to do even with yet
  // another stamp.
  EXPECT_FALSE(replaced.SettleRemap(kCardShadowBook, "1:12"));  // settled once only

  SyncShadow kept = make();
  // The stamp is still the prepared one, so the file was not replaced and the old keys stay. The
  // call returns true all the same, because a pending renumbering was settled.
  EXPECT_TRUE(kept.SettleRemap(kCardShadowBook, "1:10"));
  EXPECT_EQ(kept.collections().at(kCardShadowBook).entries[0].key, "4");
  EXPECT_EQ(kept.collections().at(kCardShadowBook).entries[1].key, "5");
  // A book without a shadow has nothing to renumber.
  SyncShadow none;
  EXPECT_FALSE(none.PrepareRemap(kCardShadowBook, {{"4", "1"}}, "1:10"));
}

}  // namespace
}  // namespace quend
