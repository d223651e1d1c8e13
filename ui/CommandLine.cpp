#include "CommandLine.hpp"

#include "vcl/Forms.hpp"

#include <QCommandLineParser>
#include <QStringList>

#include <cstdio>
#include <cstdlib>

namespace {

struct Parser {
  QCommandLineParser parser;
  QCommandLineOption help;
  QCommandLineOption version;

  Parser() : help(parser.addHelpOption()), version(parser.addVersionOption()) {
    QCoreApplication::setApplicationName(QStringLiteral("talvenor"));
    QCoreApplication::setApplicationVersion(QStringLiteral(TALVENOR_VERSION));
    parser.setApplicationDescription(
        QStringLiteral("在視窗中驗證及產生身分證字號。"));
  }
};

}  // namespace

void AnswerHelpOrVersion(int& argc, char** argv) {
  QStringList arguments;
  for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
  {
    // Qt's options are unknown here; they are checked once the window's
    // application object has taken them.
    Parser asked;
    asked.parser.parse(arguments);
    if (!asked.parser.isSet(asked.help) && !asked.parser.isSet(asked.version))
      return;
  }
  // A core application needs no display. Its translations come first: the
  // parser translates its own option texts when they are added.
  QCoreApplication core(argc, argv);
  vcl::InstallQtTranslations(core);  // as the window's application does
  Parser answer;
  answer.parser.parse(arguments);
  if (answer.parser.isSet(answer.help)) answer.parser.showHelp(0);
  answer.parser.showVersion();
}

void CheckRemainingArguments(const QCoreApplication& application) {
  Parser command;
  command.parser.process(application);  // exits on --help-all and errors
  const QStringList unexpected = command.parser.positionalArguments();
  if (!unexpected.isEmpty()) {
    std::fprintf(stderr, "%s: 多餘的參數「%s」。\n用法請見「%s --help」。\n",
                 qPrintable(QCoreApplication::applicationName()),
                 qPrintable(unexpected.first()),
                 qPrintable(QCoreApplication::applicationName()));
    std::exit(EXIT_FAILURE);
  }
}
