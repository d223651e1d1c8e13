#include "CommandLine.hpp"

#include "vcl/Forms.hpp"

#include <QCommandLineParser>
#include <QStringList>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

struct Parser {
  QCommandLineParser parser;
  QCommandLineOption help;
  QCommandLineOption version;

  // Before the application object exists, Qt's options are stepped over.
  explicit Parser(bool withQtOptions)
      : help(parser.addHelpOption()), version(parser.addVersionOption()) {
    QCoreApplication::setApplicationName(QStringLiteral("talvenor"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TALVENOR_VERSION));
    parser.setApplicationDescription(
        QStringLiteral("在視窗中驗證及產生身分證字號。"));
    // Qt's options are single words after one dash: -platform, -display.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    if (withQtOptions) parser.addOptions(vcl::QtApplicationOptions());
  }

  // Why the arguments are refused, or an empty text when they are not.
  QString Refusal(const QStringList& arguments) {
    if (!parser.parse(arguments)) return parser.errorText();
    const QStringList unexpected = parser.positionalArguments();
    if (!unexpected.isEmpty())
      return QStringLiteral("多餘的參數「%1」。").arg(unexpected.first());
    return {};
  }
};

QString programName;

[[noreturn]] void Refuse(const QString& reason) {
  std::fprintf(stderr, "%s: %s\n用法請見「%s --help」。\n",
               qPrintable(programName), qPrintable(reason),
               qPrintable(programName));
  std::exit(EXIT_FAILURE);
}

}  // namespace

void ReadCommandLine(int argc, char** argv) {
  if (argc > 0) {
    if (char* slash = std::strrchr(argv[0], '/')) argv[0] = slash + 1;
  }
  programName = argc > 0 ? QString::fromLocal8Bit(argv[0])
                         : QStringLiteral("talvenor");
  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  {
    // Most starts end here, without the cost of an application object.
    Parser asked(true);
    if (asked.Refusal(arguments).isEmpty() && !asked.parser.isSet(asked.help) &&
        !asked.parser.isSet(asked.version))
      return;
  }
  // A core application needs no display. Its translations come first: the
  // parser translates its own texts when the options are added. Its only
  // argument is the program's name, which the usage line shows.
  QByteArray name = programName.toLocal8Bit();
  int coreArgc = 1;
  char* coreArgv[] = {name.data(), nullptr};
  QCoreApplication core(coreArgc, coreArgv);
  vcl::InstallQtTranslations(core);  // as the window's application does
  Parser answer(true);
  const QString refusal = answer.Refusal(arguments);
  if (!refusal.isEmpty()) Refuse(refusal);
  if (answer.parser.isSet(answer.help)) answer.parser.showHelp(0);
  answer.parser.showVersion();
}

void CheckRemainingArguments(const QCoreApplication& application) {
  Parser command(false);
  const QString refusal = command.Refusal(application.arguments());
  if (!refusal.isEmpty()) Refuse(refusal);
  if (command.parser.isSet(QStringLiteral("help-all")))
    command.parser.process(application);  // prints Qt's options too, and exits
}
