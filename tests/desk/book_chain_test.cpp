// The orders in which the desk reaches its books, recorded through the layer interface.
#include "desk/book_chain.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "calendar/calendar_layer.h"
#include "cardindex/card_index_layer.h"
#include "catalogue/catalogue_layer.h"
#include "mail/mail_layer.h"
#include "shared/ini_file.h"
#include "support/scripted_platform.h"
#include "support/temp_dir.h"

namespace quend {
namespace {

using Log = std::vector<std::string>;

// Stands in for a book and writes its name and the call into a log shared by all four, so one
// sequence shows the order across the books. AnswersCloseRequest() is a mere query and leaves no
// trace there.
class RecordingLayer : public BookLayer {
 public:
  RecordingLayer(std::string name, Log& log) : name_(std::move(name)), log_(log) {}
  void Start(Application&) override { log_.push_back(name_ + " Start"); }
  void End(Application&) override { log_.push_back(name_ + " End"); }
  void Command(uint16_t code, int16_t& result, Application&) override {
    log_.push_back(name_ + " " + std::to_string(code));
    // Other commands leave result as the caller set it.
    if (code == kCloseRequest) result = closeAnswer;
  }
  void HandleExchange(ExchangeRecord&, Application&) override {
    log_.push_back(name_ + " Exchange");
  }
  void SecondTick(Application&) override { log_.push_back(name_ + " Tick"); }
  void HoldDueWork() override { log_.push_back(name_ + " Hold"); }
  void RunDueWork(Application&) override { log_.push_back(name_ + " Due"); }
  void ReportDueWork(Application&) override { log_.push_back(name_ + " Report"); }
  bool AnswersCloseRequest() const override { return answersClose; }

  // 0 lets the program close, -1 refuses.
  int16_t closeAnswer = 0;
  bool answersClose = true;

 private:
  std::string name_;
  Log& log_;
};

class BookChainTest : public ::testing::Test {
 protected:
  BookChainTest()
      : platform(dir.path(), dir.path()),
        ini(dir.File("quend.ini")),
        app(platform, ini, settings),
        cards("Kartei", log),
        calendar("Kalender", log),
        library("Bibliothek", log),
        mail("Post", log),
        chain(cards, calendar, library, mail) {}

  // What the desk does: the close request through each book's command entry.
  bool MayClose() {
    // The chain chooses the order and decides when to stop; the callback only puts the question to
    // one book. result starts at 0, so a book that sets nothing counts as agreeing.
    return chain.MayClose([this](Book b) {
      int16_t result = 0;
      chain.Layer(b).Command(kCloseRequest, result, app);
      return result;
    });
  }
  // Empties the log as it returns it, so each check sees just the calls made since the one before.
  Log Take() { return std::exchange(log, {}); }

  // Members are built in the order of declaration: the application needs the platform, the ini
  // file and the settings, the layers need the log, and the chain needs the layers. Moving the
  // chain above the layers, for example, would hand it objects not yet built.
  test::TempDir dir;
  test::ScriptedPlatform platform;
  IniFile ini;
  GeneralSettings settings;
  Application app;
  Log log;
  RecordingLayer cards, calendar, library, mail;
  BookChain chain;
};

TEST_F(BookChainTest, StartTickDeliveryCloseRequestAndEndInTheirOrders) {
  library.answersClose = false;  // a layer that does not answer is passed over
  chain.Start(app);
  EXPECT_EQ(Take(), (Log{"Kartei Start", "Kalender Start", "Bibliothek Start", "Post Start"}));
  // The desk's start: each book is told to hold its due work before it starts.
  chain.Start(app, true);
  // Hold comes directly before the same book's Start, not for all four books first.
  EXPECT_EQ(Take(), (Log{"Kartei Hold", "Kartei Start", "Kalender Hold", "Kalender Start",
                         "Bibliothek Hold", "Bibliothek Start", "Post Hold", "Post Start"}));
  chain.RunDueWork(app);
  EXPECT_EQ(Take(), (Log{"Kartei Due", "Kalender Due", "Bibliothek Due", "Post Due"}));
  chain.ReportDueWork(app);
  EXPECT_EQ(Take(), (Log{"Kartei Report", "Kalender Report", "Bibliothek Report", "Post Report"}));
  chain.SecondTick(app);
  EXPECT_EQ(Take(), (Log{"Kartei Tick", "Kalender Tick", "Bibliothek Tick", "Post Tick"}));
  ExchangeRecord record;
  chain.Deliver(record, app);
  // An exchange record goes from the last book to the first, the reverse of the starting order.
  EXPECT_EQ(Take(),
            (Log{"Post Exchange", "Bibliothek Exchange", "Kalender Exchange", "Kartei Exchange"}));
  EXPECT_TRUE(MayClose());
  // kCloseRequest is logged as 16. The calendar is asked before the card index here, and the
  // library is missing because its answersClose is false.
  EXPECT_EQ(Take(), (Log{"Kalender 16", "Kartei 16", "Post 16"}));
  chain.End(app);
  EXPECT_EQ(Take(), (Log{"Kartei End", "Kalender End", "Bibliothek End", "Post End"}));
}

TEST_F(BookChainTest, CloseRequestStopsAtTheFirstRefusalAndAsksALibraryThatAnswers) {
  cards.closeAnswer = -1;
  EXPECT_FALSE(MayClose());
  // The card index refuses, so mail and library are not asked.
  EXPECT_EQ(Take(), (Log{"Kalender 16", "Kartei 16"}));

  cards.closeAnswer = 0;
  library.closeAnswer = -1;
  EXPECT_FALSE(MayClose());
  // Once it answers, the library is asked last, after mail, and its refusal alone keeps the
  // program open.
  EXPECT_EQ(Take(), (Log{"Kalender 16", "Kartei 16", "Post 16", "Bibliothek 16"}));
}

// The library too: an open entry dialog with changes asks before the program ends.
TEST(BookLayerTest, EveryBookIsAskedToClose) {
  EXPECT_TRUE(CardIndexLayer().AnswersCloseRequest());
  EXPECT_TRUE(CalendarLayer().AnswersCloseRequest());
  EXPECT_TRUE(MailLayer().AnswersCloseRequest());
  EXPECT_TRUE(CatalogueLayer().AnswersCloseRequest());
}

}  // namespace
}  // namespace quend
