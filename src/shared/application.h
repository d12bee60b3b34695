#pragma once
// The application object as the books see it: the platform, the desk window that parents every
// book window, the settings file and the general settings, the exchange record, the state of the
// result lists and the printer.
#include <memory>
#include <string>

#include "platform/platform.h"
#include "shared/exchange_record.h"
#include "shared/ini_file.h"
#include "shared/list_state.h"
#include "shared/settings.h"

namespace quend {

class Application {
 public:
  Application(Platform& platform, IniFile& ini, GeneralSettings& settings)
      : platform_(platform), ini_(ini), settings_(settings) {}
  virtual ~Application() = default;

  Platform& platform() const { return platform_; }
  IniFile& ini() const { return ini_; }
  GeneralSettings& settings() const { return settings_; }
  const std::string& ProgramDir() const { return settings_.programDir; }
  ExchangeRecord& exchange() { return exchange_; }
  // The record of the last list: its kind and order, the closing button and the choice.
  ListState& lists() { return lists_; }
  // The desk window: the parent of every window a book opens.
  Dialog* MainWindow() const { return mainWindow_; }
  bool FirstInstance() const { return firstInstance_; }

  // The printer object every printout goes through; nullptr before CreatePrinter, after
  // FreePrinter and on a platform that cannot print. The application creates it at start and
  // frees it at the end.
  Printer* printer() const { return printer_.get(); }
  void CreatePrinter() { printer_ = platform_.CreatePrinter(); }
  void FreePrinter() { printer_.reset(); }

 protected:
  void SetMainWindow(Dialog* w) { mainWindow_ = w; }
  void SetFirstInstance(bool on) { firstInstance_ = on; }

 private:
  Platform& platform_;
  IniFile& ini_;
  GeneralSettings& settings_;
  ExchangeRecord exchange_;
  ListState lists_;
  std::unique_ptr<Printer> printer_;
  Dialog* mainWindow_ = nullptr;
  bool firstInstance_ = false;
};

}  // namespace quend

namespace quend {
// The book command that asks a book to close its windows.
constexpr uint16_t kCloseRequest = 16;
}  // namespace quend
