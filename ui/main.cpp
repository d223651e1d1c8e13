// Talvenor: verifies and generates Taiwanese national identification numbers.
#include "Checker.hpp"

#include "vcl/Forms.hpp"

#include <QString>

#include <exception>
#include <memory>

int main(int argc, char* argv[]) {
  std::unique_ptr<vcl::TApplication> Application;
  try {
    Application = std::make_unique<vcl::TApplication>(argc, argv);
    Application->SetTitle(QStringLiteral("Talvenor"));
    // Ties the window to its desktop entry (icon and name in docks).
    Application->setDesktopFileName(QStringLiteral(TALVENOR_APP_ID));
    Application->CreateForm(CheckerForm);
    Application->Run();
  } catch (const std::exception& exception) {
    vcl::TApplication::ShowException(exception);
    return 1;
  } catch (...) {
    vcl::TApplication::ShowException(vcl::Exception(QString()));
    return 1;
  }
  return 0;
}
