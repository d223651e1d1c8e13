// Talvenor: verifies and generates Taiwanese national identification numbers.
#include "Checker.hpp"
#include "CommandLine.hpp"

#include "vcl/Forms.hpp"

int main(int argc, char* argv[]) {
  ReadCommandLine(argc, argv);
  return vcl::RunApplication(argc, argv, [](vcl::TApplication& Application) {
    CheckRemainingArguments(Application);
    Application.SetTitle(QStringLiteral("Talvenor"));
    // Ties the window to its desktop entry (icon and name in docks).
    Application.setDesktopFileName(QStringLiteral(TALVENOR_APP_ID));
    Application.CreateForm(CheckerForm);
    return Application.Run();
  });
}
