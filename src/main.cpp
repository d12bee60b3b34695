#include <QCoreApplication>
#include <iostream>
#include <memory>
#include <string_view>

#include "desk/desk_main.h"
#include "desk/sync_command.h"
#include "platform/qt/qt_pdf_file.h"
#include "platform/qt/network_services.h"
#include "platform/qt/qt_platform.h"
#include "platform/system_services.h"

int main(int argc, char** argv) {
  // The sync speaks to the server through Qt Network, which needs an application object but no
  // window system.
  if (argc >= 2 && std::string_view(argv[1]) == "--abgleich") {
    QCoreApplication app(argc, argv);
    const std::unique_ptr<quend::HttpClient> http = quend::MakeHttpClient();
    const std::unique_ptr<quend::SecretStore> secrets = quend::MakeSecretStore();
    if (!http || !secrets) {
      std::cerr << "quend: Der Abgleich ist nicht verfügbar: " << quend::kNetworkLibrary
                << " fehlt im Programmordner.\n";
      return 1;
    }
    const quend::SyncServices services{http.get(), secrets.get(), quend::AskPasswordOnTerminal};
    static const quend::SystemClock clock;
    const quend::CommandEnv env{quend::RunningProgramDir(), quend::ConfigDir(), &clock, &services};
    return *quend::RunCommandLine(argc, argv, std::cout, std::cerr, env);
  }
  // The script commands need no window system.
  if (auto code = quend::RunCommandLine(argc, argv, std::cout, std::cerr, quend::WritePdfFile)) return *code;
  quend::QtPlatform platform(argc, argv);
  // The sync's libraries come with the first sync, not with the start.
  const std::unique_ptr<quend::HttpClient> http = quend::FirstUseHttpClient();
  const std::unique_ptr<quend::SecretStore> secrets = quend::FirstUseSecretStore();
  quend::DeskOptions options;
  options.http = http.get();
  options.secrets = secrets.get();
  return quend::RunDesk(platform, options);
}
